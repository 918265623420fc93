#pragma once
// The recently viewed strip's flow layout: items that scroll into the band beyond either edge
// (past the edge margin) turn away from the viewer about their vertical axis, slide inwards, sink
// back and fade, in proportion to how far into the fade distance they have gone (t, 0 to 1):
// angle ±A·t, shift ±s·t, depth −40·t and alpha max(1 − t/2, 0.5). Items inside the margins stay
// flat. The constants differ between the iPhone and the iPad.
//
// Because the tilt depends on the scroll position, every bounds change invalidates the layout.

#include "Platform/UIKit/CollectionViewFlowLayout.h"

class HistoryCollectionViewLayout : public ui::CollectionViewFlowLayout {
    FND_OBJECT()
public:
    struct Tilt {
        double edgeMargin;   // m
        double fadeDistance; // d
        double largestAngle; // A, degrees
        double shift;        // s
    };
    static constexpr Tilt kPhoneTilt{15.0, 90.0, 50.0, 35.0};
    static constexpr Tilt kPadTilt{50.0, 100.0, 45.0, 80.0};
    // The current device's constants.
    static Tilt tilt();
    static constexpr double kPerspective = -0.002;
    static constexpr double kDepth = -40.0;

    // Applies the tilt for an item of `frame` in a strip scrolled to `offsetX` and `width` wide.
    static void applyTilt(ui::CollectionViewLayoutAttributes& attributes, double offsetX, double width,
                          const Tilt& tilt);

    bool shouldInvalidateLayoutForBoundsChange(const ui::Rect& newBounds) override;
    AttributesList layoutAttributesForElementsInRect(const ui::Rect& rect) override;
    ui::CollectionViewLayoutAttributes::Ptr layoutAttributesForItemAtIndexPath(const ui::IndexPath& indexPath) override;
};
