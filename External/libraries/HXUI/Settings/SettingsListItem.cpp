#include "External/libraries/HXUI/Settings/SettingsListItem.h"

#include "Platform/Foundation/Bundle.h"

FND_DEFINE_CLASS(SettingsListItem, "SettingsListItem", fnd::Object, c) {
    c.factory();
}

SettingsListItem::SettingsListItem(const std::string& title, std::int32_t key, std::optional<std::string> longTitle)
    : title_(fnd::localized(title)), longTitle_(std::move(longTitle)), key_(key) {}

SettingsListItem::SettingsListItem(const std::string& title, std::string keyStr, std::optional<std::string> longTitle)
    : title_(fnd::localized(title)), longTitle_(std::move(longTitle)), keyStr_(std::move(keyStr)) {}

SettingsListItem::~SettingsListItem() = default;

SettingsListItem::Ptr SettingsListItem::itemWithTitle(const std::string& title, std::int32_t key) {
    return std::make_shared<SettingsListItem>(title, key);
}

SettingsListItem::Ptr SettingsListItem::itemWithTitle(const std::string& title, std::int32_t key,
                                                      std::optional<std::string> longTitle) {
    return std::make_shared<SettingsListItem>(title, key, std::move(longTitle));
}

SettingsListItem::Ptr SettingsListItem::itemWithTitle(const std::string& title, std::string keyStr) {
    return std::make_shared<SettingsListItem>(title, std::move(keyStr));
}

SettingsListItem::Ptr SettingsListItem::itemWithTitle(const std::string& title, std::string keyStr,
                                                      std::optional<std::string> longTitle) {
    return std::make_shared<SettingsListItem>(title, std::move(keyStr), std::move(longTitle));
}
