#pragma once
// What a vault folder holds, read again from its store: each item as "<class>:<file name>", in
// name order, so a test compares a whole folder in one line.

#include "Classes/Model/Folder.h"
#include "External/libraries/MediaItems/File.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> folderListing(Folder& folder) {
    folder.purgeSubItems();
    folder.loadAllSubItems();
    std::vector<std::string> names;
    for (const auto& item : folder.mediaSubItems())
        names.push_back(std::string(item->className()) + ":" + item->filename().value_or("?"));
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace testsupport
