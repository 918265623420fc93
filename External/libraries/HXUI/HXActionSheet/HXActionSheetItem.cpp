#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"

FND_DEFINE_CLASS(HXActionSheetItem, "HXActionSheetItem", fnd::Object, c) {}

HXActionSheetItem::Ptr HXActionSheetItem::actionWithCancel() {
    auto i = std::make_shared<HXActionSheetItem>();
    i->title_ = "Cancel"; // the literal text: callers that want it translated pass their own item
    i->style_ = StyleCancel;
    i->dismiss_ = true;
    return i;
}

HXActionSheetItem::Ptr HXActionSheetItem::actionWithTitle(std::string title, int style, std::function<void()> block) {
    return actionWithTitle(std::move(title), nullptr, style, true, std::move(block));
}

HXActionSheetItem::Ptr HXActionSheetItem::actionWithTitle(std::string title, fnd::TargetAction action,
                                                          std::any userInfo, bool dismiss) {
    return actionWithTitle(std::move(title), nullptr, std::move(action), std::move(userInfo), StyleNormal, dismiss);
}

HXActionSheetItem::Ptr HXActionSheetItem::actionWithImage(gfx::Image::Ptr image, fnd::TargetAction action,
                                                          std::any userInfo, bool dismiss) {
    return actionWithTitle(std::string(), std::move(image), std::move(action), std::move(userInfo), StyleNormal,
                           dismiss);
}

HXActionSheetItem::Ptr HXActionSheetItem::actionWithTitle(std::string title, gfx::Image::Ptr image,
                                                          fnd::TargetAction action, std::any userInfo, int style,
                                                          bool dismiss) {
    auto i = std::make_shared<HXActionSheetItem>();
    i->title_ = std::move(title);
    i->image_ = std::move(image);
    i->action_ = std::move(action);
    i->userInfo_ = std::move(userInfo);
    i->style_ = style;
    i->dismiss_ = dismiss;
    return i;
}

HXActionSheetItem::Ptr HXActionSheetItem::actionWithTitle(std::string title, std::function<void()> block) {
    return actionWithTitle(std::move(title), nullptr, StyleNormal, true, std::move(block));
}

HXActionSheetItem::Ptr HXActionSheetItem::actionWithTitle(std::string title, gfx::Image::Ptr image,
                                                          std::function<void()> block) {
    return actionWithTitle(std::move(title), std::move(image), StyleNormal, true, std::move(block));
}

HXActionSheetItem::Ptr HXActionSheetItem::actionWithTitle(std::string title, gfx::Image::Ptr image, int style,
                                                          bool dismiss, std::function<void()> block) {
    auto i = std::make_shared<HXActionSheetItem>();
    i->title_ = std::move(title);
    i->image_ = std::move(image);
    i->style_ = style;
    i->dismiss_ = dismiss;
    i->block_ = std::move(block);
    return i;
}
