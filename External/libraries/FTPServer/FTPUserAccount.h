#pragma once
// One login of the engine: name, password, root directory, rights and a limit on simultaneous
// sessions. The name, password and root are fixed at creation; rights and the limit may change
// while clients are connected (they apply to the next command / the next login). Thread-safe.

#include <atomic>
#include <mutex>
#include <string>
#include <utility>

struct FTPRights {
    bool readFiles = false;         // RETR, SIZE, MDTM
    bool writeFiles = false;        // STOR, APPE, STOU, and the target of a rename
    bool deleteFiles = false;       // DELE, and the source of a rename
    bool listDirectories = false;   // LIST, NLST, MLSD, MLST
    bool createDirectories = false; // MKD
    bool deleteDirectories = false; // RMD

    static FTPRights all() { return {true, true, true, true, true, true}; }
    bool operator==(const FTPRights&) const = default;
};

class FTPUserAccount {
public:
    FTPUserAccount(std::string name, std::string password, std::string rootPath)
        : name_(std::move(name)), password_(std::move(password)), rootPath_(std::move(rootPath)) {}

    const std::string& name() const { return name_; }
    const std::string& password() const { return password_; }
    const std::string& rootPath() const { return rootPath_; }
    bool hasPassword() const { return !password_.empty(); }
    // Compares in time that does not depend on where the texts differ.
    bool passwordMatches(const std::string& attempt) const;

    FTPRights rights() const {
        std::lock_guard lock(mutex_);
        return rights_;
    }
    void setRights(FTPRights rights) {
        std::lock_guard lock(mutex_);
        rights_ = rights;
    }
    // Whether the root holds only directories for the client: other entries there (files the
    // application keeps beside its folders) are neither listed nor reached. Applies to the
    // next login.
    bool onlyDirectoriesAtRoot() const { return onlyDirectoriesAtRoot_.load(); }
    void setOnlyDirectoriesAtRoot(bool only) { onlyDirectoriesAtRoot_.store(only); }
    // Simultaneous logged-in sessions; 0 means no limit.
    int maxConnections() const { return maxConnections_.load(); }
    void setMaxConnections(int count) { maxConnections_.store(count < 0 ? 0 : count); }

private:
    const std::string name_;
    const std::string password_;
    const std::string rootPath_;
    mutable std::mutex mutex_;
    FTPRights rights_;
    std::atomic<int> maxConnections_{0};
    std::atomic<bool> onlyDirectoriesAtRoot_{false};
};
