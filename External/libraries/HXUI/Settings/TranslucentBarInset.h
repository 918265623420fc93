#pragma once
// A table shown under a translucent navigation bar: the bar (and the status bar above it) lie over
// the table's top, so the table's content is inset by what they cover. Its rows start below the
// bar and scroll back there, so the first row can always be reached and read.

namespace ui {
class TableViewController;
}

// Call when the screen appears and after each layout of its view: the cover changes with the
// bar, the orientation and the screen's place in its navigation controller. A table resting at
// its top stays there; one scrolled down keeps its rows where they are.
void insetTableBelowTranslucentBar(ui::TableViewController& screen);
