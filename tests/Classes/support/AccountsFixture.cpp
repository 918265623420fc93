#include "Classes/support/AccountsFixture.h"

#include "Classes/Model/QNFileSystem.h"
#include "Classes/support/VaultFixture.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/UbiquitousKeyValueStore.h"
#include "Platform/Foundation/UbiquityDaemon.h"
#include "Platform/Foundation/UserDefaults.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace testsupport {

namespace {

std::vector<void (*)()>& roomResets() {
    static std::vector<void (*)()> resets;
    return resets;
}

void dropProcessState() {
    fnd::RunLoop::main().runPending();
    for (auto reset : roomResets()) reset();
    QNSettings::resetForTesting();
    QNFileSystem::setCurrentAccountFileSystem(nullptr);
    QNAccount::resetFileSystemCacheForTesting();
    QNFileSystem::setSettingsAccessors(nullptr, nullptr);
}

} // namespace

void AccountsFixture::addProcessStateReset(void (*reset)()) {
    roomResets().push_back(reset);
}

AccountsFixture::AccountsFixture() {
    dropProcessState();
    ApplicationCategories::resetForTesting();
    FileStore::resetForTesting();
    FileStore::useAsSingleton(false);
    fnd::UbiquityDaemon::resetForTesting();
}

AccountsFixture::~AccountsFixture() {
    // Pictures still being made of this test's files (thumbnails and previews of the accounts'
    // photos), downloads and uploads are ended while the sandbox is still there, not left writing
    // into it after it went.
    testsupport::stopQueuedWork();
    dropProcessState();
    fnd::UbiquityDaemon::resetForTesting();
    FileStore::resetForTesting();
    ApplicationCategories::resetForTesting();
}

void AccountsFixture::restart() {
    dropProcessState();
    fnd::UserDefaults::resetForTesting();
    fnd::UbiquitousKeyValueStore::resetForTesting();
}

std::shared_ptr<QNAccount> AccountsFixture::addAccount(const std::string& name) {
    auto account = std::make_shared<QNAccount>();
    account->setName(name);
    security().addAccount(account);
    return account;
}

std::string AccountsFixture::mediaFolder(const std::string& identifier) {
    return fnd::Sandbox::libraryDirectory() + "/Media/" + identifier;
}

std::string AccountsFixture::thumbnailFolder(const std::string& identifier) {
    return fnd::Sandbox::cachesDirectory() + "/Thumbnails/" + identifier;
}

std::string AccountsFixture::cloudFolder(const std::string& identifier) {
    return fnd::Sandbox::icloudRoot() + "/R4WM2ZT7QH.com.brellix.tamblor2/Media/" + identifier;
}

void AccountsFixture::writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

bool AccountsFixture::exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

unsigned AccountsFixture::mode(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

} // namespace testsupport
