#include "External/libraries/UIKit/Popover/PopoverController/PopoverAction.h"

FND_DEFINE_CLASS(PopoverAction, "PopoverAction", fnd::Object, c) {}

PopoverAction::Ptr PopoverAction::actionWithTitle(std::string title, fnd::TargetAction action, std::any userInfo,
                                                  bool dismiss) {
    auto a = std::make_shared<PopoverAction>();
    a->title_ = std::move(title);
    a->action_ = std::move(action);
    a->userInfo_ = std::move(userInfo);
    a->dismiss_ = dismiss;
    return a;
}

PopoverAction::Ptr PopoverAction::actionWithImage(gfx::Image::Ptr image, fnd::TargetAction action, std::any userInfo,
                                                  bool dismiss) {
    auto a = std::make_shared<PopoverAction>();
    a->image_ = std::move(image);
    a->action_ = std::move(action);
    a->userInfo_ = std::move(userInfo);
    a->dismiss_ = dismiss;
    return a;
}

void PopoverAction::trigger() {
    auto keep = sharedSelf<PopoverAction>();
    action_.invoke(this);
}
