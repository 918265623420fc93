#pragma once
// Reading a settings part from the user defaults: the object archived under its key, rebuilt from
// the allowed classes. A value that is there but cannot be read (not an archive, another class) is
// logged and left stored, so the caller's defaults stand until the next save rewrites it.

#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/UserDefaults.h"

#include <memory>
#include <string_view>

namespace settingsarchive {

template <class T>
std::shared_ptr<T> unarchivedFromDefaults(std::string_view key, const fnd::Coder::ClassList& allowed) {
    const auto data = fnd::UserDefaults::standard().dataForKey(key);
    if (!data) return nullptr;
    auto object = fnd::Coder::unarchiveObject<T>(*data, allowed);
    if (!object)
        FND_LOG_WARNING("Settings", "the value under %s is not a readable archive; defaults are used",
                        std::string(key).c_str());
    return object;
}

} // namespace settingsarchive
