#pragma once
// One segment of a TBSegmentedControl: a button drawn from the left, middle or right image of the
// control's properties, with an up or down sort arrow after its centred title.

#include "External/libraries/HXUI/Widgets/TBSegmentedControlProperties.h"
#include "Platform/UIKit/Button.h"

#include <memory>

class TBSegmentedControlButton : public ui::Button {
    FND_OBJECT()
public:
    enum : int { kPositionLeft = 0, kPositionMiddle = 1, kPositionRight = 2 };
    enum : int { kArrowDown = 0, kArrowUp = 1, kArrowNone = 2 };

    TBSegmentedControlButton(int position, int index, std::shared_ptr<TBSegmentedControlProperties> properties);

    int sortArrow() const { return sortArrow_; }
    void setSortArrow(int arrow);
    bool selected() const { return selected_; }
    void setSelected(bool selected) override;
    // Bounds become (0, 0, w, current height); the arrow follows.
    void setWidth(double width);
    // Replaces only the top of the title insets.
    void setPaddingTop(double top);
    void layoutArrow();
    int segmentIndex() const { return segmentIndex_; }
    int segmentPosition() const { return segmentPosition_; }
    void setSegmentPosition(int position) { segmentPosition_ = position; }
    int segmentedControlStyle() const { return segmentedControlStyle_; }
    void setSegmentedControlStyle(int style) { segmentedControlStyle_ = style; }
    const std::shared_ptr<ui::ImageView>& sortImageView() const { return sortImageView_; }

private:
    int segmentPosition_ = kPositionLeft;
    int sortArrow_ = kArrowNone;
    int segmentedControlStyle_ = 0;
    std::shared_ptr<ui::ImageView> sortImageView_;
    int segmentIndex_ = 0;
    std::weak_ptr<TBSegmentedControlProperties> props_;
    bool selected_ = false;
};
