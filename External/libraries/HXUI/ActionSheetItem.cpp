#include "External/libraries/HXUI/ActionSheetItem.h"

FND_DEFINE_CLASS(ActionSheetItem, "ActionSheetItem", fnd::Object, c) {}

ActionSheetItem::ActionSheetItem(fnd::TargetAction action, std::string title)
    : action_(std::move(action)), title_(std::move(title)) {}

ActionSheetItem::ActionSheetItem(std::string title, std::function<void()> block)
    : title_(std::move(title)), block_(std::move(block)) {}
