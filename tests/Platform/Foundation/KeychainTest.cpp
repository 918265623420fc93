#include "Platform/Foundation/Keychain.h"
#include "Platform/Foundation/FileManager.h"

#include "support/Command.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using fnd::Keychain;

namespace {

Keychain::GenericPassword item(const std::string& service, const std::string& account,
                               const std::string& secret) {
    return {service, account, fnd::Data{'U', 'D', 'I', 'D'}, fnd::Data(secret.begin(), secret.end()),
            Keychain::kAccessibleAlwaysThisDeviceOnly};
}

std::string secretOf(const std::optional<Keychain::GenericPassword>& found) {
    return found ? std::string(found->value.begin(), found->value.end()) : "<none>";
}

} // namespace

TEST(Keychain, ItemsAreKeyedByServiceAndAccountAndSurviveANewInstance) {
    testsupport::TempDir dir;
    const std::string path = dir.file("Keychain.plist");
    ::umask(0); // the file must be private whatever the process's mask
    {
        Keychain keychain(path);
        Keychain::Status status = Keychain::Success;
        EXPECT_FALSE(keychain.find("svc", "acct", &status));
        EXPECT_EQ(status, Keychain::ItemNotFound);
        EXPECT_EQ(keychain.add(item("svc", "acct", "one")), Keychain::Success);
        EXPECT_EQ(keychain.add(item("svc", "other", "two")), Keychain::Success);
        EXPECT_EQ(keychain.add(item("other", "acct", "three")), Keychain::Success);
        EXPECT_EQ(keychain.add(item("svc", "acct", "again")), Keychain::DuplicateItem);
        EXPECT_EQ(keychain.update(item("svc", "other", "two, changed")), Keychain::Success);
        EXPECT_EQ(keychain.update(item("nobody", "acct", "x")), Keychain::ItemNotFound);
        EXPECT_EQ(keychain.remove("other", "acct"), Keychain::Success);
        EXPECT_EQ(keychain.remove("other", "acct"), Keychain::ItemNotFound);
    }
    ::umask(022);
    EXPECT_EQ(fnd::FileManager::attributesOfItem(path)->permissions, 0600u);

    Keychain reopened(path);
    auto found = reopened.find("svc", "acct");
    ASSERT_TRUE(found);
    EXPECT_EQ(secretOf(found), "one");
    EXPECT_EQ(found->generic, (fnd::Data{'U', 'D', 'I', 'D'}));
    EXPECT_EQ(found->accessibility, Keychain::kAccessibleAlwaysThisDeviceOnly);
    EXPECT_EQ(secretOf(reopened.find("svc", "other")), "two, changed");
    EXPECT_EQ(secretOf(reopened.find("other", "acct")), "<none>");

    // The file is an ordinary property list that outside tools read.
    auto listed = testsupport::runCommand("plistutil -i " + testsupport::shellQuote(path) + " -f bin | plistutil -f xml");
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.output.find("<string>svc</string>"), std::string::npos) << listed.output;
}

TEST(Keychain, DamagedOrUnwritableFilesFailWithoutLosingItems) {
    testsupport::TempDir dir;
    const std::string damaged = dir.file("damaged.plist");
    const std::string garbage = "not a property list";
    ASSERT_TRUE(fnd::FileManager::writeData(damaged, garbage, false));
    Keychain keychain(damaged);
    Keychain::Status status = Keychain::Success;
    EXPECT_FALSE(keychain.find("svc", "acct", &status));
    EXPECT_EQ(status, Keychain::DecodeFailed);
    EXPECT_EQ(keychain.add(item("svc", "acct", "x")), Keychain::DecodeFailed);
    EXPECT_EQ(fnd::FileManager::contentsAtPath(damaged), fnd::Data(garbage.begin(), garbage.end()));

    Keychain nowhere(dir.file("missing-folder/Keychain.plist"));
    EXPECT_EQ(nowhere.add(item("svc", "acct", "x")), Keychain::IOFailed);
    EXPECT_FALSE(nowhere.find("svc", "acct", &status));
    EXPECT_EQ(status, Keychain::ItemNotFound);
}
