#include "Classes/Import/FTPServerUser.h"

#include "External/libraries/FTPServer/FTPEngine.h"
#include "Platform/Foundation/Log.h"

FTPServerUser::FTPServerUser(std::string username, std::string password, std::string path)
    : username_(std::move(username)), password_(std::move(password)), path_(std::move(path)) {}

void FTPServerUser::addToServer(FTPEngine& server) {
    user_ = server.addUser(username_, password_, path_);
    if (!user_) FND_LOG_WARNING("FTPServerUser", "Warning user could not be added");
}

void FTPServerUser::removeFromServer(FTPEngine& server) {
    if (user_) server.removeUser(user_);
    user_.reset();
}

void FTPServerUser::setAllPrivileges() {
    if (!user_) return;
    user_->setRights(FTPRights::all());
    user_->setMaxConnections(0);
    // The vault's items at the root are its folders; files beside them (the streaming history,
    // the browser's database) are the application's own.
    user_->setOnlyDirectoriesAtRoot(true);
}
