#pragma once
// One choice of an action sheet: a title and/or picture, a style (0 plain, 1 cancel, 2
// destructive), and either a target action (sent with the item) or a completion handler, and
// whether choosing it closes the sheet.

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/TargetAction.h"
#include "Platform/Graphics/Image.h"

#include <any>
#include <functional>
#include <memory>
#include <string>

class HXActionSheetItem : public fnd::Object {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<HXActionSheetItem>;
    enum Style { StyleNormal = 0, StyleCancel = 1, StyleDestructive = 2 };

    static Ptr actionWithCancel();
    static Ptr actionWithTitle(std::string title, int style, std::function<void()> block);
    static Ptr actionWithTitle(std::string title, fnd::TargetAction action, std::any userInfo, bool dismiss);
    static Ptr actionWithImage(gfx::Image::Ptr image, fnd::TargetAction action, std::any userInfo, bool dismiss);
    static Ptr actionWithTitle(std::string title, gfx::Image::Ptr image, fnd::TargetAction action, std::any userInfo,
                               int style, bool dismiss);
    static Ptr actionWithTitle(std::string title, std::function<void()> block);
    static Ptr actionWithTitle(std::string title, gfx::Image::Ptr image, std::function<void()> block);
    static Ptr actionWithTitle(std::string title, gfx::Image::Ptr image, int style, bool dismiss,
                               std::function<void()> block);

    // The target is held weakly.
    const fnd::TargetAction& action() const { return action_; }
    void setAction(fnd::TargetAction action) { action_ = std::move(action); }
    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }
    const std::any& userInfo() const { return userInfo_; }
    void setUserInfo(std::any info) { userInfo_ = std::move(info); }
    bool dismiss() const { return dismiss_; }
    void setDismiss(bool on) { dismiss_ = on; }
    const gfx::Image::Ptr& image() const { return image_; }
    void setImage(gfx::Image::Ptr image) { image_ = std::move(image); }
    int style() const { return style_; }
    void setStyle(int style) { style_ = style; }
    const std::function<void()>& block() const { return block_; }
    void setBlock(std::function<void()> block) { block_ = std::move(block); }

private:
    fnd::TargetAction action_;
    std::string title_;
    std::any userInfo_;
    bool dismiss_ = false;
    gfx::Image::Ptr image_;
    int style_ = StyleNormal;
    std::function<void()> block_;
};
