#pragma once
// Shows vault folders in the file-sharing folder (the Documents folder) without copying a byte:
// each exported folder becomes a directory there ("Holiday/Beach" → "Holiday-Beach", sub-folders
// beside their parent as "Holiday-Beach-Day1") filled with hard links to the vault's files, under
// names a computer accepts (windowsFileSystemSafeString). Hidden files (metadata lists) stay out.
//
// Unexporting takes away only what this exporter made: its links (while they still are the very
// files it linked) and then its directories once they are empty, so whatever a computer user put
// into the file-sharing folder survives. Everything made is also written to a record in the
// Library folder as it is made, so an export that ended without unexporting (the process was
// killed) is cleaned up by cleanUpInterruptedExport() at the next visit.
//
// Failures to make a directory or a link are ignored: the name may be taken, or two vault files
// may come to the same safe name, in which case the first one linked stays.
//
// Not thread-safe: one thread uses an exporter.

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

class FileSystemExport {
public:
    // Exports into the Documents folder, which is made when missing.
    FileSystemExport();
    ~FileSystemExport();
    FileSystemExport(const FileSystemExport&) = delete;
    FileSystemExport& operator=(const FileSystemExport&) = delete;

    // From 3.2 on the platform has file sharing.
    static bool supported();
    // Where an interrupted export is recorded.
    static std::string recordPath();
    // Removes what an export recorded and never took back, then the record.
    static void cleanUpInterruptedExport();

    // Exports the folder whose directory is `fullPath` under the name made of `relativePath`;
    // nothing for a missing path or an empty relative path (the root). `preface` ("local" or
    // "iCloud") only travels along.
    void exportFolder(const std::string& fullPath, const std::string& relativePath, const std::string& preface);
    // Fills the destination directory with links to the files of `source`, and a sibling
    // "<destination>-<name>" for each sub-folder.
    void exportFolderToPath(const std::string& source, const std::string& destination, const std::string& preface);
    void unexportFolders();
    void createBackupDirectory();

    const std::string& path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }
    // Every directory this exporter made, in the order made.
    const std::vector<std::string>& exportedFolderPaths() const { return exportedFolderPaths_; }
    std::size_t exportedLinkCount() const { return links_.size(); }

private:
    struct Link {
        std::string path;
        dev_t device = 0;
        ino_t inode = 0;
    };
    void record(char kind, const std::string& path, ino_t inode = 0);

    std::string path_;
    std::vector<std::string> exportedFolderPaths_;
    std::vector<Link> links_;
    int recordFd_ = -1;
};
