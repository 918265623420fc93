#pragma once
// A segmented control: a row of segments, each a title or an image, one of them selected (or none,
// SegmentedControlNoSegment). Touching a segment down selects it and sends value-changed; a
// momentary control shows the touched segment selected only while the finger is down. Setting
// the selection from a program sends nothing. Segments share the width equally, except those
// given a width of their own.

#include "Platform/UIKit/Control.h"
#include "Platform/UIKit/Label.h"

#include <string>
#include <vector>

namespace ui {

inline constexpr int SegmentedControlNoSegment = -1;

enum class SegmentedControlStyle { Plain = 0, Bordered = 1, Bar = 2, Bezeled = 3 };

class SegmentedControl : public Control {
    FND_OBJECT()
public:
    // A segment's content: a title or an image.
    struct Item {
        std::string title;
        gfx::Image::Ptr image;
        Item(std::string t) : title(std::move(t)) {}
        Item(const char* t) : title(t) {}
        Item(gfx::Image::Ptr i) : image(std::move(i)) {}
    };

    explicit SegmentedControl(std::vector<Item> items = {});

    std::size_t numberOfSegments() const { return segments_.size(); }
    void insertSegmentWithTitle(const std::string& title, std::size_t index, bool animated = false);
    void insertSegmentWithImage(gfx::Image::Ptr image, std::size_t index, bool animated = false);
    void removeSegmentAtIndex(std::size_t index, bool animated = false);
    void removeAllSegments();

    void setTitle(const std::string& title, std::size_t segment);
    std::string titleForSegmentAtIndex(std::size_t segment) const;
    void setImage(gfx::Image::Ptr image, std::size_t segment);
    gfx::Image::Ptr imageForSegmentAtIndex(std::size_t segment) const;
    // 0: an equal share of what the segments without a width leave.
    void setWidth(double width, std::size_t segment);
    double widthForSegmentAtIndex(std::size_t segment) const;
    void setEnabled(bool enabled, std::size_t segment);
    bool isEnabledForSegmentAtIndex(std::size_t segment) const;
    using Control::setEnabled;

    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool on) { momentary_ = on; }
    SegmentedControlStyle segmentedControlStyle() const { return style_; }
    void setSegmentedControlStyle(SegmentedControlStyle style);
    const std::optional<gfx::Color>& tintColor() const { return tint_; }
    void setTintColor(std::optional<gfx::Color> color);

    // The segments' rectangles in the bounds, left to right.
    std::vector<Rect> segmentRects() const;
    // The segment under a point of the bounds' space, or none.
    int segmentAtPoint(Point p) const;

    Size sizeThatFits(Size size) const override;

protected:
    void drawRect(gfx::Context& context, const Rect& rect) override;
    bool beginTrackingWithTouch(const Touch& touch, const Event* event) override;
    void endTrackingWithTouch(const Touch* touch, const Event* event) override;
    void cancelTrackingWithEvent(const Event* event) override;

private:
    struct Segment {
        std::string title;
        gfx::Image::Ptr image;
        double width = 0;
        bool enabled = true;
    };
    double height() const;
    gfx::Font::Ptr font() const;

    std::vector<Segment> segments_;
    int selected_ = SegmentedControlNoSegment;
    int pressed_ = SegmentedControlNoSegment; // momentary: the segment under the finger
    bool momentary_ = false;
    SegmentedControlStyle style_ = SegmentedControlStyle::Plain;
    std::optional<gfx::Color> tint_;
};

} // namespace ui
