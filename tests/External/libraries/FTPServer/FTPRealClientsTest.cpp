#include "FTPEngineFixture.h"

#include "support/Command.h"

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <map>

using testsupport::runCommand;
using testsupport::shellQuote;

// The clients people use, run against the engine as they are.
class FTPRealClientsTest : public FTPEngineFixture {
protected:
    std::string url(const std::string& path = "/") const {
        return "ftp://alice:secret@127.0.0.1:" + std::to_string(port()) + path;
    }
    static std::string curl(const std::string& arguments) {
        auto result = runCommand("curl -sS --max-time 30 " + arguments + " 2>&1");
        return std::to_string(result.status) + ":" + result.output;
    }
    static std::map<std::string, std::string> tree(const std::string& top) {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
            auto relative = std::filesystem::relative(entry.path(), top).string();
            files[relative] = entry.is_directory() ? "<dir>" : readFile(entry.path().string());
        }
        return files;
    }
};

TEST_F(FTPRealClientsTest, CurlListsUploadsDownloadsResumesAndSendsCommands) {
    std::filesystem::create_directories(root + "/Holiday");
    writeFile(root + "/Holiday/beach.jpg", "sand");
    std::string blob = randomBytes(1 << 20, 7);
    std::string local = dir.file("blob.bin");
    writeFile(local, blob);

    std::string listing = curl(shellQuote(url("/Holiday/")));
    EXPECT_EQ(listing.rfind("0:", 0), 0u) << listing;
    EXPECT_NE(listing.find(" beach.jpg"), std::string::npos) << listing;
    EXPECT_EQ(curl("-l " + shellQuote(url("/Holiday/"))), "0:beach.jpg\n");

    EXPECT_EQ(curl("-T " + shellQuote(local) + " " + shellQuote(url("/Holiday/blob.bin"))), "0:");
    EXPECT_EQ(readFile(root + "/Holiday/blob.bin"), blob);
    std::string copy = dir.file("copy.bin");
    EXPECT_EQ(curl("-o " + shellQuote(copy) + " " + shellQuote(url("/Holiday/blob.bin"))), "0:");
    EXPECT_EQ(readFile(copy), blob);

    // Resume a download that stopped part way, and an upload that did.
    writeFile(copy, blob.substr(0, 300000));
    EXPECT_EQ(curl("-C - -o " + shellQuote(copy) + " " + shellQuote(url("/Holiday/blob.bin"))), "0:");
    EXPECT_EQ(readFile(copy), blob);
    writeFile(root + "/Holiday/blob.bin", blob.substr(0, 123457));
    EXPECT_EQ(curl("-C - -T " + shellQuote(local) + " " + shellQuote(url("/Holiday/blob.bin"))), "0:");
    EXPECT_EQ(readFile(root + "/Holiday/blob.bin"), blob);

    // Commands around a transfer: make a folder, move a file into it, then delete it.
    std::string commands = "-Q 'MKD /Trip' -Q 'RNFR /Holiday/beach.jpg' -Q 'RNTO /Trip/beach.jpg' -o /dev/null ";
    EXPECT_EQ(curl(commands + shellQuote(url("/"))), "0:");
    EXPECT_EQ(readFile(root + "/Trip/beach.jpg"), "sand");
    EXPECT_EQ(curl("-Q 'DELE /Trip/beach.jpg' -Q 'RMD /Trip' -o /dev/null " + shellQuote(url("/"))), "0:");
    EXPECT_FALSE(std::filesystem::exists(root + "/Trip"));
    // A refused command makes curl fail.
    EXPECT_NE(curl("-Q 'DELE /../../etc/passwd' -o /dev/null " + shellQuote(url("/"))).rfind("0:", 0), 0u);
}

TEST_F(FTPRealClientsTest, LftpMirrorsATreeUpAndDown) {
    std::string source = dir.file("source");
    std::filesystem::create_directories(source + "/Holiday/Day 1");
    std::filesystem::create_directories(source + "/Empty");
    writeFile(source + "/Holiday/Day 1/a.jpg", randomBytes(70000, 11));
    writeFile(source + "/Holiday/b.mov", randomBytes(300001, 12));
    writeFile(source + "/Holiday/caf\xc3\xa9 \xe2\x98\x80.txt", "unicode name");
    writeFile(source + "/top.txt", "top");
    std::string settings = "set cmd:fail-exit yes; set ftp:ssl-allow no; set net:max-retries 1; set net:timeout 20; "
                           "set xfer:clobber yes; ";
    std::string open = "open -u alice,secret -p " + std::to_string(port()) + " 127.0.0.1; ";
    std::string back = dir.file("back");
    auto up = runCommand("lftp -c " + shellQuote(settings + open + "mirror -R " + shellQuote(source) + " /") + " 2>&1");
    ASSERT_EQ(up.status, 0) << up.output;
    EXPECT_EQ(tree(root), tree(source));
    auto down = runCommand("lftp -c " + shellQuote(settings + open + "mirror / " + shellQuote(back)) + " 2>&1");
    ASSERT_EQ(down.status, 0) << down.output;
    EXPECT_EQ(tree(back), tree(source));
}

TEST_F(FTPRealClientsTest, PythonFtplibUsesMachineListingsRestartAndUniqueStore) {
    std::filesystem::create_directories(root + "/Holiday");
    writeFile(root + "/Holiday/photo.jpg", "0123456789");
    std::string script = R"PY(
import ftplib, io, sys
ftp = ftplib.FTP()
ftp.connect('127.0.0.1', PORT, timeout=20)
ftp.login('alice', 'secret')
ftp.cwd('/Holiday')
facts = dict(ftp.mlsd())
print('mlsd', facts['photo.jpg']['type'], facts['photo.jpg']['size'], 'perm' in facts['photo.jpg'])
chunks = []
ftp.retrbinary('RETR photo.jpg', chunks.append, rest=4)
print('rest', b''.join(chunks).decode())
reply = ftp.storbinary('STOU', io.BytesIO(b'unique'))
print('stou', reply[:3])
ftp.storbinary('STOR part.bin', io.BytesIO(b'abcdef'))
ftp.storbinary('STOR part.bin', io.BytesIO(b'XYZ'), rest=3)
print('size', ftp.size('part.bin'))
print('pwd', ftp.pwd())
ftp.quit()
)PY";
    script.replace(script.find("PORT"), 4, std::to_string(port()));
    std::string scriptFile = dir.file("client.py");
    writeFile(scriptFile, script);
    auto result = runCommand(std::string(testsupport::python3()) + " " + shellQuote(scriptFile) + " 2>&1");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "mlsd file 10 True\nrest 456789\nstou 226\nsize 6\npwd /Holiday\n");
    EXPECT_EQ(readFile(root + "/Holiday/file"), "unique");
    EXPECT_EQ(readFile(root + "/Holiday/part.bin"), "abcXYZ");
}

TEST_F(FTPRealClientsTest, CurlKilledMidUploadLeavesThePreviousFileAndReportsNoFinishedUpload) {
    writeFile(root + "/photo.jpg", "the photo before");
    // curl uploads what comes through a pipe that this test keeps open, so the upload is surely
    // under way, and not finished, when curl is killed.
    std::string pipe = dir.file("upload.pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    int feed = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(feed, 0);
    std::string part = randomBytes(32768, 5);
    ASSERT_EQ(::write(feed, part.data(), part.size()), ssize_t(part.size()));
    auto started = runCommand("curl -sS --max-time 60 -T " + shellQuote(pipe) + " " + shellQuote(url("/photo.jpg")) +
                              " >/dev/null 2>&1 & echo $!");
    int pid = std::atoi(started.output.c_str());
    ASSERT_GT(pid, 0);
    auto uploading = [&] {
        std::lock_guard lock(eventsMutex);
        return std::any_of(events.begin(), events.end(),
                           [](const FTPEvent& e) { return e.kind == FTPEventKind::UploadStarted; });
    };
    while (!uploading())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(uploading());
    ::kill(pid, SIGKILL);
    ::close(feed);
    ASSERT_TRUE(waitUntilNoClients());
    EXPECT_EQ(readFile(root + "/photo.jpg"), "the photo before");
    for (const auto& event : takeEvents())
        EXPECT_NE(event.kind, FTPEventKind::UploadFinished);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"photo.jpg"});
}
