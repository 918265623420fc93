// The built application quits cleanly: after a session (logged in, a file imported, a film
// playing, the FTP server on and used) SIGTERM or SIGINT ends it with status 0, and the
// sanitizers it was built with have nothing to say, on both devices.
#include "Classes/Model/QNSettingsGeneral.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/support/AccountsFixture.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/UserDefaults.h"
#include "support/Command.h"
#include "support/FTPTestClient.h"
#include "support/HTTPTestServer.h"
#include "support/MediaClips.h"
#include "support/RunningTamblor.h"
#include "support/TempDir.h"
#include "support/UsageEventRecorder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every sanitizer report the run left (their log_path files), one after the other.
std::string sanitizerReports(const std::filesystem::path& dir) {
    std::string reports;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        reports += entry.path().filename().string() + ":\n" + readFile(entry.path().string());
    return reports;
}

class TamblorExit : public testsupport::AccountsFixture {
protected:
    TamblorExit() {
        // One account that opens without the lock screen, and the FTP server on.
        auto alice = addAccount("alice");
        alice->setSecurityType(QNAccount::SecurityTypePin);
        alice->setPin(std::string("1234"));
        alice->setPinEnabled(false);
        alice->setShowOnAccountSelection(false);
        settings().general()->setFtpServerEnabled(true);
        settings().save();
        EXPECT_TRUE(fnd::UserDefaults::standard().synchronize());

        std::filesystem::create_directories(media.path());
        std::filesystem::create_directories(sanitizerLogs.path());
        picture = media.file("Beach.png");
        auto made = testsupport::runCommand("ffmpeg -v error -f lavfi -i color=c=orange:s=64x48 -frames:v 1 " +
                                            testsupport::shellQuote(picture) + " 2>&1");
        EXPECT_EQ(made.status, 0) << made.output;
        testsupport::ClipSpec spec;
        spec.seconds = 600; // plays past the end of the session
        clip = testsupport::makeClip(media.path(), spec);
        EXPECT_FALSE(clip.empty());
    }

    std::vector<std::string> environment() const {
        std::vector<std::string> env;
        for (const std::string& variable : fnd::environment::forChildren()) {
            // No window: the application runs headless. Sanitizer settings are ours.
            if (variable.starts_with("DISPLAY=") || variable.starts_with("WAYLAND_DISPLAY=") ||
                variable.starts_with("ASAN_OPTIONS=") || variable.starts_with("UBSAN_OPTIONS=") ||
                variable.starts_with("TSAN_OPTIONS=") || variable.starts_with("LSAN_OPTIONS="))
                continue;
            env.emplace_back(variable);
        }
        const std::string logs = sanitizerLogs.path().string();
        // The leak checker's list of the suppressions it applied (the font library's caches) is
        // not a report: only faults may reach the log.
        env.push_back("ASAN_OPTIONS=detect_leaks=1:print_suppressions=0:log_path=" + logs + "/asan");
        env.push_back("UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=" + logs + "/ubsan");
        env.push_back("TSAN_OPTIONS=halt_on_error=1:log_path=" + logs + "/tsan");
        env.push_back("SDL_VIDEODRIVER=dummy");
        env.push_back("SDL_AUDIODRIVER=dummy");
        env.push_back("TAMBLOR_LOG=info");
        env.push_back("TAMBLOR_SERVICE_REGISTRY=" + registry.path().string());
        // Every service on this machine: the messaging service answers, the others are closed.
        env.push_back("TAMBLOR_INFO_RMServiceHost=" + recorder.host());
        const std::string closed = "http://127.0.0.1:" + std::to_string(testsupport::HTTPTestServer::unusedPort());
        env.push_back("TAMBLOR_INFO_SkellowBaseURL=" + closed);
        env.push_back("TAMBLOR_INFO_UbiquityPublishingBaseURL=" + closed);
        env.push_back("TAMBLOR_INFO_BrowserSearchHost=" + closed);
        env.push_back("TAMBLOR_INFO_FTPServerAddress=127.0.0.1:0");
        return env;
    }

    // A session on `device`, ended by `signal`: the exit status is 0, the application said it
    // stopped, and no sanitizer wrote a report.
    void sessionEndedBy(const std::string& device, int signal) {
        SCOPED_TRACE(device + " quit by signal " + std::to_string(signal));
        const std::string home = sandbox.dir().file("home");
        testsupport::RunningTamblor app(TAMBLOR_BINARY,
                                        {"--home", home, "--icloud", sandbox.dir().file("iCloud"), "--device",
                                         device, "--open", picture, "--play", clip},
                                        environment(), media.file("tamblor.log"));
        ASSERT_TRUE(app.started());

        // The FTP server is on: a client logs in as the account and uploads a picture.
        constexpr std::string_view kListening = "FTP server listening on port ";
        const std::string listening = app.waitForLog({kListening});
        // An application that ended early says why in its log or in a sanitizer's report.
        ASSERT_FALSE(listening.empty()) << app.log() << sanitizerReports(sanitizerLogs.path());
        const std::string port = listening.substr(kListening.size());
        {
            testsupport::FTPTestClient ftp;
            ASSERT_EQ(ftp.connect("127.0.0.1", std::stoi(port)).code, 220);
            EXPECT_EQ(ftp.command("USER alice").code, 331);
            EXPECT_EQ(ftp.command("PASS 1234").code, 230);
            EXPECT_EQ(ftp.command("MKD Holiday").code, 257);
            const int data = ftp.openPassive();
            ASSERT_GE(data, 0);
            EXPECT_EQ(ftp.command("STOR Holiday/Upload.png").code, 150);
            EXPECT_TRUE(testsupport::FTPTestClient::writeAll(data, readFile(picture)));
            EXPECT_EQ(ftp.read().code, 226);
            EXPECT_EQ(ftp.command("QUIT").code, 221);
        }
        // Logged in: the vault is shown and the opened file taken in.
        EXPECT_FALSE(app.waitForLog({"kQNAccountLoginFinishedNotification", "did become active"}).empty())
            << app.log();

        EXPECT_EQ(app.quitWith(signal), 0) << app.log();
        const std::string log = app.log();
        EXPECT_NE(log.find("stopped"), std::string::npos) << log;
        EXPECT_EQ(log.find("did not end"), std::string::npos) << log;
        EXPECT_EQ(sanitizerReports(sanitizerLogs.path()), "");
    }

    testsupport::UsageEventRecorder recorder;
    testsupport::TempDir media;
    testsupport::TempDir sanitizerLogs;
    testsupport::TempDir registry;
    std::string picture;
    std::string clip;
};

TEST_F(TamblorExit, SIGTERMAfterASessionOnTheiPhoneEndsCleanly) {
    sessionEndedBy("iphone", SIGTERM);
}

TEST_F(TamblorExit, SIGINTAfterASessionOnTheiPadEndsCleanly) {
    sessionEndedBy("ipad", SIGINT);
}

} // namespace
