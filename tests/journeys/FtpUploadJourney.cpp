// FTP upload: with the FTP server switched on in the settings, a picture a computer uploads into the
// folder the owner has open shows in that folder, without leaving it and coming back.
#include "journeys/Journey.h"

#include "Classes/Browsing/GridPhotoCell.h"
#include "Classes/Import/FTPServer.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsGeneral.h"
#include "Platform/Foundation/Environment.h"
#include "support/Command.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace journeys {

namespace {

// curl on its own thread, joined however the journey ends.
class FtpClient {
public:
    explicit FtpClient(std::string arguments)
        : thread_([this, arguments = std::move(arguments)] {
              result_ = testsupport::runCommand("curl -sS --max-time 30 " + arguments + " 2>&1");
              done_ = true;
          }) {}
    ~FtpClient() { thread_.join(); }
    bool done() const { return done_.load(); }
    const testsupport::CommandResult& result() const { return result_; }

private:
    testsupport::CommandResult result_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// The server listens on the loopback address, on a port the system picks, while the journey runs.
struct LoopbackFtpAddress {
    LoopbackFtpAddress() { fnd::environment::set("TAMBLOR_INFO_FTPServerAddress", "127.0.0.1:0"); }
    ~LoopbackFtpAddress() { fnd::environment::unset("TAMBLOR_INFO_FTPServerAddress"); }
};

} // namespace

JOURNEY(FtpUpload) {
    auto ann = account("Ann", "1234");
    const std::string library = mediaFolder(ann->identifier());
    std::filesystem::create_directories(library + "/Trips");
    const std::string made = root() + "/made";
    std::filesystem::create_directories(made);
    check(madeOnce("ffmpeg -loglevel error -y -f lavfi -i color=c=teal:s=96x64 -frames:v 1", made + "/beach.jpg"),
          "ffmpeg made the picture");
    settings().general()->setFtpServerEnabled(true);
    settings().save();
    LoopbackFtpAddress address;

    launch();
    unlockWith("1234");
    waitFor("Trips");
    openFolder("Trips");
    settle(2);
    step("open");
    check(allShown<GridPhotoCell>().empty(), "the folder starts empty");
    auto& server = FTPServer::sharedInstance();
    waitUntil("the FTP server running", [&] { return server.isRunning(); });
    const std::string url =
        "ftp://Ann:1234@127.0.0.1:" + std::to_string(server.listeningPortForTesting()) + "/Trips/beach.jpg";
    {
        FtpClient client("-T " + testsupport::shellQuote(made + "/beach.jpg") + " " + testsupport::shellQuote(url));
        waitUntil("the upload finished", [&] { return client.done(); }, 60);
        check(client.result().status == 0, "the upload went through: " + client.result().output);
    }
    check(!findUnder(library + "/Trips", "beach.jpg").empty(), "the picture is in the folder on disk");
    waitUntil("the uploaded picture listed in the open folder", [&] { return allShown<GridPhotoCell>().size() == 1; },
              10);
    step("listed");
}

} // namespace journeys
