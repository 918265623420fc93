#pragma once
// One link of the support screen, configured remotely: the messaging service's application
// property "support-<group>-<identifier>" = "<title>|<link>|<external flag>". The identifiers
// "title" and "footer" (any case) give their group's section title and footer.
//
// Remote properties are untrusted: a key without group and identifier is refused, and a value of
// two fields is a title and a link (opened inside the application).

#include "Platform/Foundation/ClassRegistry.h"

#include <optional>
#include <string>

class SupportLinkItem : public fnd::Object {
    FND_OBJECT()
public:
    static constexpr const char* kKeyPrefix = "support-";

    SupportLinkItem() = default;
    ~SupportLinkItem() override;

    // Fills the item from a property; false (the item unchanged) when the key is not a link key
    // or the value is empty.
    bool parse(const std::string& key, const std::string& value);

    const std::string& group() const { return group_; }
    void setGroup(std::string group) { group_ = std::move(group); }
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::optional<std::string>& link() const { return link_; }
    void setLink(std::optional<std::string> link) { link_ = std::move(link); }
    const std::optional<std::string>& footer() const { return footer_; }
    bool isExternal() const { return isExternal_; }
    void setIsExternal(bool external) { isExternal_ = external; }

private:
    std::string group_;
    std::string identifier_;
    std::string title_;
    std::optional<std::string> link_;
    std::optional<std::string> footer_;
    bool isExternal_ = false;
};
