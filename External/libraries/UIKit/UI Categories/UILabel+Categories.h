#pragma once
// Labels that fit their text: sized to the text, or with the font shrunk until the text fits.

#include "Platform/UIKit/Label.h"

// With text: the frame keeps its origin and takes the size of the text measured in the label's
// font and line-break mode within the label's current size, made whole outward. Without text,
// nothing changes.
void resizeToText(ui::Label& label);
// Shrinks the label's font a point at a time from its whole size until the word-wrapped text is
// no taller than the label, never to the minimum font size or below. The rectangle is not used:
// the label's own frame is.
void sizeFontToRect(ui::Label& label, const gfx::Rect& rect);
