#pragma once
// A caller's own view (or a controller's) above a column of buttons.

#include "External/libraries/HXUI/HXActionSheet/HXActionSheetLayoutButtons.h"
#include "Platform/UIKit/ViewController.h"

class HXActionSheetLayoutCustomView : public HXActionSheetLayoutButtons {
    FND_OBJECT()
public:
    explicit HXActionSheetLayoutCustomView(const std::shared_ptr<ui::ViewController>& controller);
    explicit HXActionSheetLayoutCustomView(const std::shared_ptr<ui::View>& view);
    ~HXActionSheetLayoutCustomView() override;

    const std::shared_ptr<ui::View>& view() const { return view_; }
    const std::shared_ptr<ui::ViewController>& viewController() const { return viewController_; }

    float startY() const override;
    float addButtonSpacer(ui::Control& control, float y) override;
    float layout() override;

private:
    std::shared_ptr<ui::View> view_;
    std::shared_ptr<ui::ViewController> viewController_;
};
