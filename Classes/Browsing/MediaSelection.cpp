#include "Classes/Browsing/MediaSelection.h"

#include "External/libraries/MediaItems/File.h"

#include <algorithm>

bool MediaSelection::contains(const std::shared_ptr<File>& file) const {
    return std::find(items_.begin(), items_.end(), file) != items_.end();
}

bool MediaSelection::toggle(const std::shared_ptr<File>& file) {
    if (!file) return false;
    if (auto found = std::find(items_.begin(), items_.end(), file); found != items_.end()) {
        items_.erase(found);
        file->setTagged(0);
        return false;
    }
    items_.push_back(file);
    file->setTagged(1);
    return true;
}

MediaSelection::FileList MediaSelection::selectAll(const FileList& shown) {
    FileList touched;
    for (const auto& file : shown) {
        if (!file || !file->canMultiSelect()) continue;
        file->setTagged(1);
        if (!contains(file)) items_.push_back(file);
        touched.push_back(file);
    }
    return touched;
}

MediaSelection::FileList MediaSelection::selectNone(const FileList& shown) {
    FileList touched;
    for (const auto& file : shown) {
        if (!file) continue;
        std::erase(items_, file);
        file->setTagged(0);
        touched.push_back(file);
    }
    return touched;
}

MediaSelection::FileList MediaSelection::invert(const FileList& shown) {
    FileList touched;
    for (const auto& file : shown) {
        if (!file) continue;
        if (contains(file) || !file->canMultiSelect()) {
            std::erase(items_, file);
            file->setTagged(0);
        } else {
            items_.push_back(file);
            file->setTagged(1);
        }
        touched.push_back(file);
    }
    return touched;
}

void MediaSelection::unmark(const FileList& items) {
    for (const auto& file : items)
        if (file) file->setTagged(0);
}
