#pragma once
// What the FTP server tells its delegate. Every message but the permission check arrives on the
// main thread, in the order the clients' actions happened. Paths are full local paths.

#include <string>
#include <vector>

// A refused FTP password: the name the client gave, its address, and whether the login is
// locked (by this failure or before it).
struct FTPLoginFailure {
    std::string userName;
    std::string address;
    bool locked = false;
};

class FTPServerDelegate {
public:
    virtual ~FTPServerDelegate() = default;

    virtual void ftpServerClientConnected() = 0;
    virtual void ftpServerClientDisconnected() = 0;
    virtual void ftpServerStartedUpload(const std::string& path) = 0;
    virtual void ftpServerFinishedUpload(const std::string& path) = 0;
    virtual void ftpServerCreatedDirectory(const std::string& path) = 0;
    virtual void ftpServerDeletedDirectory(const std::string& path) = 0;
    // A file or folder took a new name (or place); nothing was deleted.
    virtual void ftpServerRenamedFile(const std::string& fromPath, const std::string& path) = 0;
    virtual void ftpServerDeletedFile(const std::string& path) = 0;

    // Whether a client may store a file at `path` (`relativePath` is the same file in the
    // login's tree, "/" being the login's root). Called on the client's thread, which waits for
    // the answer, so it must be safe off the main thread. A refusal's `errorMessage`, when set,
    // is what the client is told.
    virtual bool ftpServerPermissionCheck(const std::string& path, const std::string& relativePath,
                                          std::string& errorMessage) = 0;

    // Whether an upload that arrived whole at `path` may stay (called on the client's thread, as
    // the permission check is); a refusal undoes it and its `errorMessage`, when set, is what the
    // client is told.
    virtual bool ftpServerUploadCheck(const std::string& /*path*/, std::string& /*errorMessage*/) { return true; }

    // Clients gave wrong passwords (or asked a login that is locked), oldest first: a burst of
    // them arrives at once, a moment after its first (FTPServer::kLoginFailureDelay).
    virtual void ftpServerLoginsFailed(const std::vector<FTPLoginFailure>& /*failures*/) {}
};
