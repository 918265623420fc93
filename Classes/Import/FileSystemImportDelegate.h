#pragma once
// What a file-sharing import tells its owner, always on the main thread; the import waits until
// each message has been handled. Every message is optional.

#include <string>
#include <vector>

class FileSystemImportDelegate {
public:
    virtual ~FileSystemImportDelegate() = default;

    // The full paths a run is about to watch and take.
    virtual void fileImportFilesStarted(const std::vector<std::string>& paths) { (void)paths; }
    // A file (or a whole archive) went into the vault.
    virtual void fileImportFileSuccess(const std::string& path) { (void)path; }
    // A file or archive could not be taken; it stays in the file-sharing folder and is not
    // looked at again by this importer.
    virtual void fileImportFileError(const std::string& path) { (void)path; }
    // Why that file stays, in words for the user; follows fileImportFileError when it is known.
    virtual void fileImportFileRefused(const std::string& path, const std::string& message) {
        (void)path;
        (void)message;
    }
    virtual void fileImportFilesFinished() {}
    virtual void fileImportFilesCancelled() {}
};
