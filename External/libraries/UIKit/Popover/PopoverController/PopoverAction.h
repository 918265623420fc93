#pragma once
// One button of a popover actions menu: a title (a key of the localisation table) or a picture,
// the target action it sends (the action itself as the sender), what the caller attaches to it,
// and whether pressing it closes the popover.

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/TargetAction.h"
#include "Platform/Graphics/Image.h"

#include <any>
#include <memory>
#include <string>

class PopoverAction : public fnd::Object {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<PopoverAction>;

    static Ptr actionWithTitle(std::string title, fnd::TargetAction action, std::any userInfo = {},
                               bool dismiss = false);
    static Ptr actionWithImage(gfx::Image::Ptr image, fnd::TargetAction action, std::any userInfo = {},
                               bool dismiss = false);

    // The target is held weakly: a target that is gone receives nothing.
    const fnd::TargetAction& action() const { return action_; }
    void setAction(fnd::TargetAction action) { action_ = std::move(action); }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::any& userInfo() const { return userInfo_; }
    void setUserInfo(std::any info) { userInfo_ = std::move(info); }
    bool dismiss() const { return dismiss_; }
    void setDismiss(bool on) { dismiss_ = on; }
    const gfx::Image::Ptr& image() const { return image_; }
    void setImage(gfx::Image::Ptr image) { image_ = std::move(image); }

    // Sends the action to its target with this action as the sender.
    void trigger();

private:
    fnd::TargetAction action_;
    std::string title_;
    std::any userInfo_;
    bool dismiss_ = false;
    gfx::Image::Ptr image_;
};
