#include "Classes/Settings/SupportLinkItem.h"

#include <algorithm>
#include <cctype>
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

// The platform's reading of a flag in text: "Y", "y", "T", "t" or a non-zero digit first.
bool flagValue(const std::string& text) {
    const auto start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return false;
    const char c = text[start];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

} // namespace

SupportLinkItem::~SupportLinkItem() = default;

bool SupportLinkItem::parse(const std::string& key, const std::string& value) {
    if (value.empty() || key.rfind(kKeyPrefix, 0) != 0) return false;
    const auto keyFields = split(key, '-');
    if (keyFields.size() < 3 || keyFields[1].empty() || keyFields[2].empty()) return false;
    const auto valueFields = split(value, '|');
    group_ = keyFields[1];
    identifier_ = keyFields[2];
    std::transform(identifier_.begin(), identifier_.end(), identifier_.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    title_ = valueFields[0];
    link_.reset();
    isExternal_ = false;
    if (valueFields.size() >= 2 && !valueFields[1].empty()) link_ = valueFields[1];
    if (valueFields.size() >= 3) isExternal_ = flagValue(valueFields[2]);
    return true;
}
