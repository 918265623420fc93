#include "FTPEngineFixture.h"

using testsupport::FTPReply;
using testsupport::FTPTestClient;

// Every way of naming something outside the login's root, for every command that takes a path:
// nothing outside may be read, listed, made, changed or removed.
class FTPConfinementTest : public FTPEngineFixture {
protected:
    void SetUp() override {
        FTPEngineFixture::SetUp();
        std::filesystem::create_directories(root + "/Holiday");
        writeFile(root + "/Holiday/photo.jpg", "inside photo");
        writeFile(root + "/Holiday/.photo.jpg.plist", "metadata");
        writeFile(root + "/.account.plist", "identity");
        std::filesystem::create_directories(root + "/.hiddendir");
        std::filesystem::create_symlink(outside, root + "/Holiday/dirlink");
        std::filesystem::create_symlink(outside + "/secret.txt", root + "/filelink");
        std::filesystem::create_symlink(root + "/Holiday/photo.jpg", root + "/innerlink");
        logIn(client);
        ASSERT_EQ(client.command("CWD Holiday").code, 250);
    }

    // The outside directory must look exactly as it did.
    void expectOutsideUntouched() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(outside))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"secret.txt"});
        EXPECT_EQ(readFile(outside + "/secret.txt"), "outside secret");
    }

    // Runs a data command; returns the reply to the command and what came over the data connection.
    std::pair<int, std::string> transfer(const std::string& line, const std::string& upload = "") {
        int data = client.openPassive();
        FTPReply reply = client.command(line);
        if (reply.code != 150) {
            ::close(data);
            return {reply.code, ""};
        }
        std::string received;
        if (upload.empty())
            received = FTPTestClient::readAll(data);
        else
            FTPTestClient::writeAll(data, upload);
        FTPReply done = client.read();
        return {done.code, received};
    }

    FTPTestClient client;
};

TEST_F(FTPConfinementTest, ParentAndAbsolutePathsStayInsideTheRoot) {
    const std::string outsideName = std::filesystem::path(outside).filename().string();
    const std::vector<std::string> escapes = {
        "../../" + outsideName + "/secret.txt",
        "/../" + outsideName + "/secret.txt",
        "../../../../../../../../" + outside + "/secret.txt",
        outside + "/secret.txt",
        "%2e%2e/%2e%2e/" + outsideName + "/secret.txt",
        "..%2f..%2f" + outsideName + "%2fsecret.txt",
        "dirlink/secret.txt",
        "/filelink",
        "../filelink",
    };
    for (const auto& path : escapes) {
        SCOPED_TRACE(path);
        EXPECT_EQ(transfer("RETR " + path).first, 550);
        EXPECT_EQ(client.command("SIZE " + path).code, 550);
        EXPECT_EQ(client.command("MDTM " + path).code, 550);
        EXPECT_EQ(client.command("MLST " + path).code, 550);
        EXPECT_EQ(client.command("DELE " + path).code, 550);
        EXPECT_EQ(client.command("RNFR " + path).code, 550);
        EXPECT_EQ(client.command("RMD " + path).code, 550);
        EXPECT_GE(transfer("STOR " + path + "/x", "data").first, 550);
        EXPECT_GE(transfer("APPE " + path, "data").first, 450);
        EXPECT_GE(transfer("LIST " + path).first, 550);
        EXPECT_GE(transfer("MLSD " + path).first, 550);
        EXPECT_EQ(client.command("MKD " + path + "/sub").code, 550);
        EXPECT_EQ(client.command("CWD " + path).code, 550);
        EXPECT_EQ(client.command("PWD").last, "\"/Holiday\" is the current directory.");
        expectOutsideUntouched();
    }
    // A rename into the outside through a link, or out of the root by "..", fails or stays inside.
    EXPECT_EQ(client.command("RNFR photo.jpg").code, 350);
    EXPECT_EQ(client.command("RNTO dirlink/photo.jpg").code, 550);
    EXPECT_EQ(client.command("RNFR photo.jpg").code, 350);
    EXPECT_EQ(client.command("RNTO ../../../moved.jpg").code, 250);
    EXPECT_EQ(readFile(root + "/moved.jpg"), "inside photo");
    expectOutsideUntouched();
}

TEST_F(FTPConfinementTest, ParentPathsClampAtTheRoot) {
    EXPECT_EQ(client.command("CWD ../../../..").code, 250);
    EXPECT_EQ(client.command("PWD").last, "\"/\" is the current directory.");
    EXPECT_EQ(client.command("CWD /../Holiday/../../Holiday").code, 250);
    EXPECT_EQ(client.command("PWD").last, "\"/Holiday\" is the current directory.");
    EXPECT_EQ(transfer("RETR ../../Holiday/./photo.jpg").second, "inside photo");
    // Encoded dots are names like any other.
    EXPECT_EQ(client.command("MKD %2e%2e").code, 257);
    EXPECT_TRUE(std::filesystem::is_directory(root + "/Holiday/%2e%2e"));
}

TEST_F(FTPConfinementTest, LinksAreNeverFollowedEvenInsideTheRoot) {
    EXPECT_EQ(transfer("RETR /innerlink").first, 550);
    EXPECT_EQ(client.command("CWD dirlink").code, 550);
    EXPECT_EQ(client.command("DELE /filelink").code, 550);
    EXPECT_TRUE(std::filesystem::is_symlink(root + "/filelink"));
    // Storing onto a link does not write through it.
    EXPECT_GE(transfer("STOR /filelink", "overwrite").first, 550);
    expectOutsideUntouched();
    auto [code, list] = transfer("NLST /");
    EXPECT_EQ(code, 226);
    EXPECT_EQ(list, "Holiday\r\n");
}

TEST_F(FTPConfinementTest, HiddenNamesCanBeNeitherReachedNorMade) {
    const std::vector<std::string> hidden = {".photo.jpg.plist", "/.account.plist", "../.account.plist",
                                             "/.hiddendir", "/.hiddendir/x", ".new"};
    for (const auto& path : hidden) {
        SCOPED_TRACE(path);
        EXPECT_EQ(transfer("RETR " + path).first, 550);
        EXPECT_GE(transfer("STOR " + path, "data").first, 550);
        EXPECT_GE(transfer("APPE " + path, "data").first, 550);
        EXPECT_EQ(client.command("DELE " + path).code, 550);
        EXPECT_EQ(client.command("RNFR " + path).code, 550);
        EXPECT_EQ(client.command("RMD " + path).code, 550);
        EXPECT_EQ(client.command("MKD " + path).code, 550);
        EXPECT_EQ(client.command("CWD " + path).code, 550);
        EXPECT_EQ(client.command("SIZE " + path).code, 550);
        EXPECT_GE(transfer("LIST " + path).first, 550);
    }
    EXPECT_EQ(client.command("RNFR photo.jpg").code, 350);
    EXPECT_EQ(client.command("RNTO .photo.jpg").code, 550);
    EXPECT_EQ(readFile(root + "/Holiday/.photo.jpg.plist"), "metadata");
    EXPECT_EQ(readFile(root + "/.account.plist"), "identity");
    EXPECT_FALSE(std::filesystem::exists(root + "/Holiday/.new"));
    auto [code, list] = transfer("LIST -a");
    EXPECT_EQ(list.find("plist"), std::string::npos) << list;
    int data = client.openPassive();
    // A hidden hint is not taken: the chosen name is a visible one.
    EXPECT_EQ(client.command("STOU .sneaky").last, "FILE: file");
    FTPTestClient::writeAll(data, "x");
    EXPECT_EQ(client.read().code, 226);
}
