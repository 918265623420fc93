#include "External/libraries/FileManagement/FileStoreProtocol.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"

#include <algorithm>

std::optional<std::vector<FileStoreProtocol::Entry>>
FileStoreProtocol::allEntriesInSubFolder(const std::string& path) {
    auto names = allFilesInSubFolder(path);
    if (!names) return std::nullopt;
    std::vector<Entry> entries;
    entries.reserve(names->size());
    for (auto& name : *names) {
        const bool directory = isDirectory(fnd::text::stringByAppendingPathComponent(path, name));
        entries.push_back({std::move(name), directory, true});
    }
    return entries;
}

std::optional<std::size_t> FileStoreProtocol::countOfFilesInSubFolderOptions(const std::string& path,
                                                                           unsigned options, std::size_t limit) {
    auto urls = allFilesInSubFolderOptions(path, options);
    if (!urls) return std::nullopt;
    return std::min(urls->size(), limit);
}

std::vector<FileStoreProtocol::Entry>
FileStoreProtocol::entriesOfListing(const std::string& path, std::vector<fnd::DirectoryEntry> listing) {
    std::vector<Entry> entries;
    entries.reserve(listing.size());
    for (auto& entry : listing) {
        bool directory = entry.type == fnd::FileType::Directory;
        if (entry.type == fnd::FileType::SymbolicLink)
            directory = isDirectory(fnd::text::stringByAppendingPathComponent(path, entry.name));
        const bool plain = entry.type == fnd::FileType::Regular || entry.type == fnd::FileType::Directory;
        entries.push_back({std::move(entry.name), directory, !plain});
    }
    return entries;
}
