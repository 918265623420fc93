#pragma once
// One choice of the plain action sheet: a title and either a target action (sent with the item)
// or a callback.

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/TargetAction.h"

#include <any>
#include <functional>
#include <memory>
#include <string>

class ActionSheetItem : public fnd::Object {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<ActionSheetItem>;

    // The target is held weakly.
    ActionSheetItem(fnd::TargetAction action, std::string title);
    ActionSheetItem(std::string title, std::function<void()> block);

    const fnd::TargetAction& action() const { return action_; }
    void setAction(fnd::TargetAction action) { action_ = std::move(action); }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::any& userInfo() const { return userInfo_; }
    void setUserInfo(std::any info) { userInfo_ = std::move(info); }
    const std::function<void()>& block() const { return block_; }
    void setBlock(std::function<void()> block) { block_ = std::move(block); }

private:
    fnd::TargetAction action_;
    std::string title_;
    std::any userInfo_;
    std::function<void()> block_;
};
