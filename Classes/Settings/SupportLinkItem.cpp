#include "Classes/Settings/SupportLinkItem.h"

#include "Platform/Foundation/Text.h"

#include <vector>

FND_DEFINE_CLASS(SupportLinkItem, "SupportLinkItem", fnd::Object, c) {
    c.factory();
}

namespace {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        fields.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return fields;
        start = at + 1;
    }
}

} // namespace

SupportLinkItem::~SupportLinkItem() = default;

bool SupportLinkItem::parse(const std::string& key, const std::string& value) {
    if (value.empty() || !fnd::text::hasPrefix(key, kKeyPrefix)) return false;
    const auto keyFields = split(key, '-');
    if (keyFields.size() < 3 || keyFields[1].empty() || keyFields[2].empty()) return false;
    const auto valueFields = split(value, '|');
    group_ = keyFields[1];
    identifier_ = fnd::text::lowercaseString(keyFields[2]);
    title_ = valueFields[0];
    link_.reset();
    isExternal_ = false;
    if (valueFields.size() >= 2 && !valueFields[1].empty()) link_ = valueFields[1];
    if (valueFields.size() >= 3) isExternal_ = fnd::text::boolValue(valueFields[2]);
    return true;
}
