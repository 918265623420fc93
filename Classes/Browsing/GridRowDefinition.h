#pragma once
// The geometry of one grid row: the y of its top and the height of its tallest cell.

struct GridRowDefinition {
    double rowMinY = 0;
    double rowHeight = 0;
};
