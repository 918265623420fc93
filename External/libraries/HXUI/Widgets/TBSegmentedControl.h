#pragma once
// The widget set's segmented control for a sort key and its direction: a row of title segments
// where the selected one shows an up or down arrow after its title; tapping the selected segment
// again reverses the arrow. Value-changed events report every change of selection or order (a tap
// on the selected segment sends two: the order, then the selection).

#include "External/libraries/HXUI/Widgets/TBSegmentedControlButton.h"
#include "External/libraries/HXUI/Widgets/TBSegmentedControlProperties.h"
#include "Platform/UIKit/Control.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TBSegmentedControl : public ui::Control {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<TBSegmentedControl>;

    explicit TBSegmentedControl(gfx::Rect frame = {});

    // Segments titled by the items; none when the first item is not text. Tags, when given, are
    // the segments' tags in order.
    static Ptr withItems(const std::vector<std::any>& items, std::optional<std::vector<int>> tags = std::nullopt,
                         std::shared_ptr<TBSegmentedControlProperties> properties = nullptr);

    int selectedSegmentIndex() const { return selectedSegmentIndex_; }
    // Compared unsigned: a negative index, or one at or past the end, selects segment 0.
    void setSelectedSegmentIndex(int index);
    int selectedSegmentSortOrder() const { return selectedSegmentSortOrder_; }
    void setSelectedSegmentSortOrder(int order);
    bool alwaysShowArrows() const { return alwaysShowArrows_; }
    void setAlwaysShowArrows(bool on);
    int segmentedControlStyle() const { return segmentedControlStyle_; }
    void setSegmentedControlStyle(int style);
    double preferredWidth() const { return preferredWidth_; }
    void setPreferredWidth(double width) { preferredWidth_ = width; }
    const std::shared_ptr<TBSegmentedControlProperties>& properties() const { return properties_; }

    int numberOfSegments() const { return int(items_.size()); }
    int selectedSegmentTag() const;
    // The first segment with the tag; 0 when none has it.
    int indexOfTag(int tag) const;
    void setTitle(const std::string& title, int index);
    void setBackgroundImage(const gfx::Image::Ptr& image, unsigned state);
    void setSeparatorImage(const gfx::Image::Ptr& image);
    void layoutSegments();

    const std::vector<std::shared_ptr<TBSegmentedControlButton>>& items() const { return items_; }
    void segmentPressed(TBSegmentedControlButton* segment);

private:
    int segmentedControlStyle_ = 0;
    std::vector<std::shared_ptr<TBSegmentedControlButton>> items_;
    int selectedSegmentIndex_ = 0;
    int selectedSegmentSortOrder_ = 0;
    bool alwaysShowArrows_ = false;
    std::shared_ptr<TBSegmentedControlProperties> properties_;
    double preferredWidth_ = 0;
};
