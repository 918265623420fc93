#pragma once
// Settings and accounts for one test: a fresh sandbox (defaults, key-value store, iCloud root),
// account stores made freely, no file system or settings left from another test. restart() drops
// everything the process holds, as a relaunch does, so the next QNSettings::sharedInstance() reads
// only what was written to disk.

#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNSettings.h"

#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testsupport {

class AccountsFixture : public ::testing::Test {
public:
    // Process state of a room above the model that the fixture drops with the rest (the FTP
    // server of Import): programs that link that room register its reset before main
    // (ScreensStateReset.cpp); the model's programs link none.
    static void addProcessStateReset(void (*reset)());

protected:
    AccountsFixture();
    ~AccountsFixture() override;

    static void restart();
    static QNSettings& settings() { return QNSettings::sharedInstance(); }
    static QNSettingsSecurity& security() { return *QNSettings::sharedInstance().security(); }

    // A new account added to the settings' list, with that name.
    static std::shared_ptr<QNAccount> addAccount(const std::string& name);
    // "<Library>/Media/<id>" and "<Caches>/Thumbnails/<id>".
    static std::string mediaFolder(const std::string& identifier);
    static std::string thumbnailFolder(const std::string& identifier);
    // "<container>/Media/<id>" of the simulated iCloud.
    static std::string cloudFolder(const std::string& identifier);
    static void writeFile(const std::string& path, const std::string& bytes);
    static bool exists(const std::string& path);
    // Permission bits of a file or folder.
    static unsigned mode(const std::string& path);

    ScopedSandbox sandbox;
};

} // namespace testsupport
