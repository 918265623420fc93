// The conversion list against the fake streaming server, as the user works it: a waiting job
// cancelled from its row, a converted one streamed and deleted on the server from its sheet, and
// a list left empty once everything came down says there are no conversions, not that one is
// being prepared.
#include "Classes/Browsing/BrowsingFixture.h"

#include "Classes/Frame/OstrelAppDelegate.h"
#include "Classes/Info Slides/EmptyMessageView.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Streaming/ConvertViewController.h"
#include "Classes/Viewer/QNMovieModalViewController.h"
#include "Classes/Viewer/QNMoviePhotoViewer.h"
#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/Pellomar/PellomarData/ConvertManager.h"
#include "External/Pellomar/PellomarData/DownloadManager.h"
#include "External/Pellomar/PellomarData/HTTPRequest.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/Application.h"

#include "Classes/support/AccountsFixture.h"
#include "support/MediaClips.h"
#include "support/TempDir.h"
#include "tools/fake-pellomar/PellomarServer.h"

#include <atomic>
#include <filesystem>

using namespace browsingtest;

namespace {

using fakepellomar::PellomarServer;

struct ConversionAccounts : testsupport::AccountsFixture {
    void TestBody() override {}
    using AccountsFixture::addAccount;
    using AccountsFixture::security;
};

// The application delegate with a frame root of the test's: the streamed video shows over it.
struct ConversionApp : OstrelAppDelegate {
    using OstrelAppDelegate::setRootViewController;
};

class ConversionListTest : public BrowsingTest {
protected:
    ConversionListTest() {
        std::filesystem::create_directories(media.path() / "Films");
        for (const char* name : {"Red Fox.mp4", "Night Train.mkv"}) {
            testsupport::ClipSpec spec;
            spec.name = name;
            spec.seconds = 1;
            EXPECT_FALSE(testsupport::makeClip(media.path() / "Films", spec).empty()) << name;
        }
        PellomarServer::Options options;
        options.media = media.path().string();
        options.manualConversions = true;
        server = std::make_unique<PellomarServer>(options);
        HTTPRequest::setTimeoutForTesting(300); // ffmpeg converts behind the requests
        interface = std::make_shared<ServerInterface>(std::make_shared<ServerHost>("127.0.0.1", "Den", server->port()));
        EXPECT_EQ(interface->announce(), ServerInterface::kAnnounceAccepted);
        InterfaceEngine::sharedInstance().setCurrentInterface(interface);
        fnd::NotificationCenter::defaultCenter().addObserver(this, kConvertManagerUpdated, nullptr,
                                                             [this](const fnd::Notification&) { ++polls; });

        screen = std::make_shared<ConvertViewController>();
        screen->loadState().setRequiresConnection(false); // the list itself, whatever the engine's status
        window = makeWindow();
        screen->view()->setFrame(window->bounds());
        window->addSubview(screen->view());
        screen->viewWillAppear(false);
        screen->viewDidAppear(false);
    }
    ~ConversionListTest() override {
        screen->viewWillDisappear(false);
        screen->view()->removeFromSuperview();
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        ConvertManager::resetForTesting();
        DownloadManager::resetForTesting();
        InterfaceEngine::resetForTesting();
        HTTPRequest::setTimeoutForTesting(0);
    }

    // The poller asks the server again, each time once the answer before was heard, until the
    // screen shows what is wanted.
    void pollUntil(const std::function<bool()>& shows) {
        auto& manager = ConvertManager::sharedInstance();
        int asked = -1;
        pumpUntil([&] {
            if (shows()) return true;
            if (polls != asked && !manager.updateInProgress()) {
                asked = polls;
                manager.forceUpdate();
            }
            return false;
        });
    }
    // A press of the alert's button: the delegate hears the click, then the alert goes.
    void press(ui::AlertView& alert, int index) {
        if (auto d = alert.delegate()) d->alertViewClickedButtonAtIndex(alert, index);
        alert.dismissWithClickedButtonIndex(index, false);
        pump();
    }
    std::shared_ptr<File> row(const std::string& path) {
        for (const auto& file : screen->listing().files())
            if (file->absolutePath() == path) return file;
        return nullptr;
    }
    std::shared_ptr<HXActionSheetItem> sheetEntry(const std::shared_ptr<File>& file, const std::string& title) {
        for (const auto& entry : screen->itemsForSecondaryAction(file))
            if (entry->title() == title) return entry;
        return nullptr;
    }
    std::string emptyTitle() {
        auto shown = screen->getEmptyItem();
        auto* view = std::get_if<std::shared_ptr<ui::View>>(&shown);
        auto message = view ? std::dynamic_pointer_cast<EmptyMessageView>(*view) : nullptr;
        return message ? message->title().value_or("") : "";
    }
    int requestsTo(const std::string& prefix) const {
        int n = 0;
        for (const auto& request : server->requests()) n += request.target.starts_with(prefix);
        return n;
    }

    testsupport::TempDir media;
    std::unique_ptr<PellomarServer> server;
    std::shared_ptr<ServerInterface> interface;
    std::atomic<int> polls{0};
    std::shared_ptr<ConvertViewController> screen;
    std::shared_ptr<ui::Window> window;
};

TEST_F(ConversionListTest, AWaitingJobIsCancelledFromItsRowAfterTheQuestion) {
    auto convert = [&](const std::string& path) {
        File file;
        file.setAbsolutePath(path);
        interface->convertFile(file);
    };
    convert("/Films/Red Fox.mp4");
    server->stepConversions();
    server->stepConversions();
    convert("/Films/Night Train.mkv");
    pollUntil([&] { return screen->listing().files().size() == 2; });
    auto waiting = row("/Films/Night Train.mkv");
    ASSERT_TRUE(waiting);
    EXPECT_EQ(std::dynamic_pointer_cast<ConvertFile>(waiting)->status(), ConvertFile::StatusWaiting);

    // A tap on a waiting job asks first; "NO" leaves it on the server.
    screen->selectedItem(waiting);
    auto alert = MessageAlert::lastAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "Do you wish to cancel the video conversion ?");
    press(*alert, 0);
    EXPECT_EQ(requestsTo("/video/convertcancel"), 0);

    screen->selectedItem(waiting);
    alert = MessageAlert::lastAlert();
    ASSERT_TRUE(alert);
    press(*alert, 1);
    EXPECT_EQ(requestsTo("/video/convertcancel"), 1);
    // The list asks the server again a second later and shows what is left.
    clock.advance(1);
    pollUntil([&] { return screen->listing().files().size() == 1; });
    EXPECT_TRUE(row("/Films/Red Fox.mp4"));
    EXPECT_EQ(server->conversions().size(), 1u);
}

TEST_F(ConversionListTest, AConvertedJobStreamsAndIsDeletedOnTheServerLeavingNoConversions) {
    // Asked for from the list and converted before any poll saw it waiting.
    auto film = std::make_shared<File>();
    film->setAbsolutePath("/Films/Red Fox.mp4");
    ConvertManager::sharedInstance().convertFile(film);
    pumpUntil([&] { return server->conversions().size() == 1; });
    server->stepConversions();
    server->stepConversions();
    pollUntil([&] { return row("/Films/Red Fox.mp4") != nullptr; });
    auto ready = row("/Films/Red Fox.mp4");
    ASSERT_TRUE(ready);
    EXPECT_EQ(std::dynamic_pointer_cast<ConvertFile>(ready)->status(), ConvertFile::StatusReady);

    // Streamed: the player takes the job and asks the server for the converted file.
    auto account = ConversionAccounts::addAccount("Films");
    ConversionAccounts::security().setCurrentAccount(account);
    account->setVideoPlayerNotInSlideshow(true);
    auto root = std::make_shared<ui::ViewController>();
    window->setRootViewController(root);
    auto app = std::make_shared<ConversionApp>();
    app->setRootViewController(root);
    ui::Application::sharedApplication().setDelegate(app);
    auto stream = sheetEntry(ready, fnd::localized("ConversionStreamTitle"));
    ASSERT_TRUE(stream) << "a converted job offers streaming";
    stream->action().invoke(stream.get());
    auto shown = std::dynamic_pointer_cast<QNMovieModalViewController>(root->presentedViewController());
    ASSERT_TRUE(shown);
    const auto playing = shown->moviePlayer()->playlist()->currentItem();
    ASSERT_TRUE(playing) << "the player holds the converted video";
    EXPECT_EQ(playing->userInfo(), ready);
    EXPECT_EQ(playing->sourceType(), HXMediaSourceTypeStreaming);
    pumpUntil([&] { return requestsTo("/video/playcached/") > 0; });
    shown->moviePlayer()->stop();
    shown->moviePlayer()->close();
    clock.advance(1);
    pump();
    ui::Application::sharedApplication().setDelegate(std::weak_ptr<ui::ApplicationDelegate>());

    // Deleted from its sheet: gone from the list at once and from the server.
    ready = row("/Films/Red Fox.mp4");
    ASSERT_TRUE(ready);
    auto remove = sheetEntry(ready, fnd::localized("DeleteOnServerTitle"));
    ASSERT_TRUE(remove);
    remove->action().invoke(remove.get());
    EXPECT_FALSE(row("/Films/Red Fox.mp4"));
    EXPECT_EQ(requestsTo("/video/convertdelete/"), 1);
    pollUntil([&] { return ConvertManager::sharedInstance().convertList().empty() && !ConvertManager::sharedInstance().updateInProgress(); });
    pump();
    EXPECT_TRUE(screen->listing().files().empty());
    EXPECT_EQ(emptyTitle(), fnd::localized("NoConversionsTitle")) << "nothing is being prepared";
    ConversionAccounts::security().setCurrentAccount(nullptr);
}

} // namespace
