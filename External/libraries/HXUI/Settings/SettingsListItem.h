#pragma once
// One value a choice row offers: its title (looked up in the localisation table when the choice
// is made), an optional long title shown on the list screen, and the value it stands for, an
// integer (key) or a text (keyStr). Main thread only.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Graphics/Font.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class SettingsListItem : public fnd::Object {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<SettingsListItem>;

    SettingsListItem() = default;
    SettingsListItem(const std::string& title, std::int32_t key, std::optional<std::string> longTitle = std::nullopt);
    SettingsListItem(const std::string& title, std::string keyStr, std::optional<std::string> longTitle = std::nullopt);
    ~SettingsListItem() override;

    static Ptr itemWithTitle(const std::string& title, std::int32_t key);
    static Ptr itemWithTitle(const std::string& title, std::int32_t key, std::optional<std::string> longTitle);
    static Ptr itemWithTitle(const std::string& title, std::string keyStr);
    static Ptr itemWithTitle(const std::string& title, std::string keyStr, std::optional<std::string> longTitle);
    // A text literal is a text key, not a number.
    static Ptr itemWithTitle(const std::string& title, const char* keyStr) {
        return itemWithTitle(title, std::string(keyStr));
    }

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::optional<std::string>& longTitle() const { return longTitle_; }
    void setLongTitle(std::optional<std::string> title) { longTitle_ = std::move(title); }
    std::int32_t key() const { return key_; }
    void setKey(std::int32_t key) { key_ = key; }
    const std::optional<std::string>& keyStr() const { return keyStr_; }
    void setKeyStr(std::optional<std::string> key) { keyStr_ = std::move(key); }
    const gfx::Font::Ptr& font() const { return font_; }
    void setFont(gfx::Font::Ptr font) { font_ = std::move(font); }

private:
    std::string title_;
    std::optional<std::string> longTitle_;
    std::int32_t key_ = 0;
    std::optional<std::string> keyStr_;
    gfx::Font::Ptr font_;
};
