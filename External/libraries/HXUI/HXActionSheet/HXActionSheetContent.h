#pragma once
// The frame of an action sheet's choices: an optional title above a layout view. The bottom
// panel (HXActionSheetPanel) slides in and out; the popover and inline content
// (HXActionSheetPopover) shows and hides at once.

#include "External/libraries/HXUI/HXActionSheet/HXActionSheetLayout.h"
#include "External/libraries/HXUI/HXTheme/HXThemeValue.h"
#include "Platform/UIKit/Label.h"

#include <functional>
#include <memory>
#include <vector>

class HXActionSheetContent : public ui::View {
    FND_OBJECT()
public:
    explicit HXActionSheetContent(std::shared_ptr<HXActionSheetLayout> layoutView);

    const std::shared_ptr<HXActionSheetLayout>& layoutView() const { return layoutView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    // (width laid out for, height that layout produced)
    gfx::Size size() const { return size_; }
    void setSize(gfx::Size size) { size_ = size; }
    bool showTitle() const { return showTitle_; }
    void setShowTitle(bool on) { showTitle_ = on; }

    void createButtonsFromItems(const std::vector<HXActionSheetItem::Ptr>& items);
    // Lays out title and controls for the stored width; returns the height.
    virtual float layout();
    virtual void show(bool animated) { (void)animated; }
    // Runs the completion once hidden (at once here: there is nothing to animate).
    virtual void hide(bool animated, std::function<void()> completion);
    virtual bool supportsCancel() const { return true; }
    void setTitleLabelTextAttributes(const HXTextAttributes& attributes);

protected:
    std::shared_ptr<HXActionSheetLayout> layoutView_;
    std::shared_ptr<ui::Label> titleLabel_;
    gfx::Size size_;
    bool showTitle_ = true;
};
