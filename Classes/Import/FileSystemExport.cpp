#include "Classes/Import/FileSystemExport.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/Core/StringCategories.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>

namespace {

// Record lines are "<kind>\t<inode>\t<path>\n"; a path's "%", tab and line breaks are escaped.
std::string escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '%') out += "%25";
        else if (c == '\t') out += "%09";
        else if (c == '\n') out += "%0A";
        else if (c == '\r') out += "%0D";
        else out += c;
    }
    return out;
}

std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const std::string code = text.substr(i + 1, 2);
            if (code == "25") out += '%';
            else if (code == "09") out += '\t';
            else if (code == "0A") out += '\n';
            else if (code == "0D") out += '\r';
            else {
                out += text[i];
                continue;
            }
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Removes `path` only while it is still the file that was linked there.
void removeLink(const std::string& path, ino_t inode) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_ino != inode) return;
    ::unlink(path.c_str());
}

// Removes the directories, the deepest first, each only when it is empty.
void removeEmptyDirectories(std::vector<std::string> folders) {
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const auto& folder : folders)
        ::rmdir(folder.c_str());
}

} // namespace

FileSystemExport::FileSystemExport() : path_(ApplicationCategories::documentsDirectory()) { createBackupDirectory(); }

FileSystemExport::~FileSystemExport() {
    if (recordFd_ >= 0) ::close(recordFd_);
}

bool FileSystemExport::supported() { return DeviceType::is32OrHigher(); }

std::string FileSystemExport::recordPath() { return ApplicationCategories::libraryDirectory() + "/.fileSharingExport"; }

void FileSystemExport::createBackupDirectory() { fnd::FileManager::createDirectory(path_, false); }

void FileSystemExport::record(char kind, const std::string& path, ino_t inode) {
    if (recordFd_ < 0) {
        recordFd_ = ::open(recordPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (recordFd_ < 0) return;
    }
    std::string line;
    line.reserve(path.size() + 24);
    line += kind;
    line += '\t';
    line += std::to_string(static_cast<unsigned long long>(inode));
    line += '\t';
    line += escape(path);
    line += '\n';
    // One write per line: a line is either whole in the record or absent.
    [[maybe_unused]] ssize_t written = ::write(recordFd_, line.data(), line.size());
}

void FileSystemExport::exportFolder(const std::string& fullPath, const std::string& relativePath,
                                    const std::string& preface) {
    if (fullPath.empty() || relativePath.empty()) return;
    std::string name = relativePath;
    std::replace(name.begin(), name.end(), '/', '-');
    const std::string destination = path_ + "/" + name;
    if (::mkdir(destination.c_str(), 0755) == 0) {
        exportedFolderPaths_.push_back(destination);
        record('D', destination);
    }
    if (fnd::FileManager::isDirectory(fullPath)) exportFolderToPath(fullPath, destination, preface);
}

void FileSystemExport::exportFolderToPath(const std::string& source, const std::string& destination,
                                          const std::string& preface) {
    auto entries = fnd::FileManager::contentsOfDirectoryWithTypes(source);
    if (!entries) return;
    for (const auto& entry : *entries) {
        if (StringCategories::isHiddenFile(entry.name)) continue;
        const std::string from = source + "/" + entry.name;
        fnd::FileType type = entry.type;
        if (type == fnd::FileType::Other || type == fnd::FileType::SymbolicLink) {
            auto attributes = fnd::FileManager::attributesOfItem(from);
            if (!attributes) continue;
            type = attributes->type;
        }
        if (type == fnd::FileType::Directory) {
            const std::string folder = destination + "-" + entry.name;
            if (::mkdir(folder.c_str(), 0755) == 0) {
                exportedFolderPaths_.push_back(folder);
                record('D', folder);
            }
            exportFolderToPath(from, folder, preface);
        } else if (type == fnd::FileType::Regular) {
            const std::string to = destination + "/" + StringCategories::windowsFileSystemSafeString(entry.name);
            if (!fnd::FileManager::linkItem(to, from)) continue;
            struct stat st;
            if (::lstat(to.c_str(), &st) != 0) continue;
            links_.push_back({to, st.st_dev, st.st_ino});
            record('L', to, st.st_ino);
        }
    }
}

void FileSystemExport::unexportFolders() {
    for (const auto& link : links_)
        removeLink(link.path, link.inode);
    removeEmptyDirectories(exportedFolderPaths_);
    links_.clear();
    exportedFolderPaths_.clear();
    if (recordFd_ >= 0) ::close(recordFd_);
    recordFd_ = -1;
    ::unlink(recordPath().c_str());
}

void FileSystemExport::cleanUpInterruptedExport() {
    std::ifstream in(recordPath());
    if (!in) return;
    std::vector<std::string> folders;
    std::string line;
    while (std::getline(in, line)) {
        const auto first = line.find('\t');
        const auto second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos || first != 1) continue;
        const std::string path = unescape(line.substr(second + 1));
        if (line[0] == 'D') folders.push_back(path);
        else if (line[0] == 'L') {
            // A damaged record (a number too long, or none) names no link of ours: it is left.
            unsigned long long inode = 0;
            const char* begin = line.data() + 2;
            const char* end = line.data() + second;
            auto [at, error] = std::from_chars(begin, end, inode);
            if (error == std::errc() && at == end && begin != end) removeLink(path, static_cast<ino_t>(inode));
        }
    }
    removeEmptyDirectories(std::move(folders));
    ::unlink(recordPath().c_str());
}
