#pragma once
// One login of the FTP server: name, password and root directory, and the engine's entry for it
// once added (none when the engine refused it). Used on the main thread.

#include <memory>
#include <string>

class FTPEngine;
class FTPUserAccount;

class FTPServerUser {
public:
    FTPServerUser(std::string username, std::string password, std::string path); // initWithUsername:password:path:

    // Adds the login to the engine and keeps the entry; a refusal is told on the console.
    void addToServer(FTPEngine& server);
    void removeFromServer(FTPEngine& server);
    // Every right, and no limit on simultaneous connections.
    void setAllPrivileges();

    const std::string& username() const { return username_; }
    void setUsername(std::string username) { username_ = std::move(username); }
    const std::string& password() const { return password_; }
    void setPassword(std::string password) { password_ = std::move(password); }
    const std::string& path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }
    const std::shared_ptr<FTPUserAccount>& user() const { return user_; }
    void setUser(std::shared_ptr<FTPUserAccount> user) { user_ = std::move(user); }

private:
    std::string username_;
    std::string password_;
    std::string path_;
    std::shared_ptr<FTPUserAccount> user_;
};
