// The sending and receiving screens driving a real transfer over peer sessions on 127.0.0.1, the
// rows' progress texts, the presence flag, and pictures of the screens on both device frames
// under bluetooth-screens/ in the build folder.
#include "BluetoothFixture.h"
#include "Classes/Import/BTFileCell.h"
#include "Classes/Import/BluetoothClientViewController.h"
#include "Classes/Import/BluetoothServerViewController.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/ProgressView.h"

namespace importtest {
namespace {

struct SenderOwner : BluetoothClientViewControllerDelegate {
    int finished = 0, connected = 0;
    std::string selected;
    void bluetoothClientFinished() override { ++finished; }
    void bluetoothClientConnected() override { ++connected; }
    void bluetoothClientSelectedPeer(const std::string&, const std::string& name) override { selected = name; }
};

struct ReceiverOwner : BluetoothServerViewControllerDelegate {
    std::map<std::string, std::string> files; // title → bytes
    int connected = 0, disconnected = 0;
    bool bluetoothShouldReceiveFile(const BluetoothReceivedFile&) override { return true; }
    void bluetoothReceivedFile(const BluetoothReceivedFile& file) override {
        files[file.title] = fileText(file.tempPath);
        std::remove(file.tempPath.c_str());
    }
    void bluetoothConnected() override { ++connected; }
    void bluetoothDisconnected() override { ++disconnected; }
};

class BluetoothScreensTest : public BluetoothTest {
protected:
    BluetoothScreensTest() {
        receiverScreen = std::make_shared<BluetoothServerViewController>();
        receiverOwner = std::make_shared<ReceiverOwner>();
        receiverScreen->setDelegate(receiverOwner);
        senderOwner = std::make_shared<SenderOwner>();
    }
    ~BluetoothScreensTest() override {
        if (auto alert = MessageAlert::lastAlert(); alert && alert->isVisible()) alert->systemCancel();
        senderWindow.reset();
        receiverWindow.reset();
        senderScreen.reset();
        receiverScreen->stopServer();
        fnd::RunLoop::main().runPending();
    }

    // The sending screen on a window of its own, shown: its picker is up.
    void openSender(std::vector<std::shared_ptr<BluetoothFile>> files) {
        receiverScreen->startServer();
        senderScreen = std::make_shared<BluetoothClientViewController>();
        senderScreen->setFileList(std::move(files));
        senderScreen->setDelegate(senderOwner);
        senderWindow = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        senderWindow->setRootViewController(senderScreen);
        senderWindow->makeKeyAndVisible();
        settle(0);
        ASSERT_TRUE(senderScreen->fileClient());
    }
    // Picks the receiver in the picker and waits for the receiver's question.
    std::shared_ptr<ui::AlertView> pickReceiver() {
        auto picker = senderScreen->fileClient()->picker();
        if (!turn([&] { return !picker->peers().empty(); })) return nullptr;
        picker->choosePeer(picker->peers().front().first);
        if (!turn([&] {
                auto alert = MessageAlert::lastAlert();
                return alert && alert->isVisible() && alert->title() == "Incoming File";
            }))
            return nullptr;
        return MessageAlert::lastAlert();
    }
    static void press(const std::shared_ptr<ui::AlertView>& alert, int index) {
        alert->buttonAtIndex(index)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    }
    // The receiving screen shown over everything, as the application presents it on connecting.
    void showReceiver() {
        receiverWindow = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        receiverWindow->setRootViewController(receiverScreen);
        receiverWindow->makeKeyAndVisible();
    }
    void shot(const std::string& name) {
        settle(1);
        backend::Headless headless;
        EXPECT_TRUE(headless.writePNG((testsupport::screenshotFolder("bluetooth-screens") /
                                       (name + "-" + (pad() ? "ipad" : "iphone") + ".png"))
                                          .string()));
    }
    std::string row(ui::TableView& table, int index) {
        auto cell = std::dynamic_pointer_cast<BTFileCell>(table.cellForRowAtIndexPath(ui::IndexPath::forRow(index, 0)));
        return cell ? cell->subtitleLabel()->text() : "(no cell)";
    }

    std::shared_ptr<BluetoothServerViewController> receiverScreen;
    std::shared_ptr<ReceiverOwner> receiverOwner;
    std::shared_ptr<BluetoothClientViewController> senderScreen;
    std::shared_ptr<SenderOwner> senderOwner;
    std::shared_ptr<ui::Window> senderWindow, receiverWindow;
};

TEST_F(BluetoothScreensTest, ThreeFilesArriveAndBothScreensSayHowFar) {
    for (bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "ipad" : "iphone");
        useFrame(tablet ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone);
        *receiverOwner = ReceiverOwner();
        *senderOwner = SenderOwner();
        openSender({sendable("IMG_0001.JPG", 150000), sendable("Holiday.mov", 2048000), sendable("IMG_0002.PNG", 5000)});
        auto ask = pickReceiver();
        ASSERT_TRUE(ask);
        EXPECT_EQ(ask->message(), "Accept incoming file(s) from " + fnd::Device::name() + " ?");
        EXPECT_EQ(ask->numberOfButtons(), 2);
        shot("accept-alert");
        press(ask, 1);
        EXPECT_EQ(receiverOwner->connected, 1);
        showReceiver();

        // Halfway through the 2,048,000-byte file both screens are drawn.
        auto server = receiverScreen->fileServer();
        ASSERT_TRUE(turn([&] {
            auto file = server->receivingFile();
            return file && file->title() == "Holiday.mov" && file->dataProcessed() >= 1024000;
        }));
        EXPECT_EQ(receiverScreen->statusLabel()->text(), "Connected");
        EXPECT_EQ(senderScreen->subStatusLabel()->text(), "Tamblor - " + fnd::Device::name());
        EXPECT_EQ(senderOwner->selected, "Tamblor - " + fnd::Device::name());
        EXPECT_EQ(senderScreen->statusLabel()->text(), "Connected") << "not still waiting for a device";
        EXPECT_EQ(senderOwner->connected, 1);
        EXPECT_EQ(row(*receiverScreen->tableView(), 0), "Complete");
        EXPECT_TRUE(row(*receiverScreen->tableView(), 1).starts_with("Receiving ")) << row(*receiverScreen->tableView(), 1);
        EXPECT_EQ(row(*receiverScreen->tableView(), 2), "Pending..");
        shot("receiving");
        receiverWindow->setHidden(true);
        senderWindow->makeKeyAndVisible();
        EXPECT_TRUE(row(*senderScreen->tableView(), 1).starts_with("Sending ")) << row(*senderScreen->tableView(), 1);
        shot("sending");
        receiverWindow->makeKeyAndVisible();

        ASSERT_TRUE(turn([&] { return senderOwner->finished == 1 && receiverOwner->files.size() == 3; }));
        for (const char* name : {"IMG_0001.JPG", "Holiday.mov", "IMG_0002.PNG"})
            EXPECT_EQ(receiverOwner->files[name], fileText(scratch.file(name))) << name;
        auto done = MessageAlert::lastAlert();
        ASSERT_TRUE(done);
        EXPECT_EQ(done->title(), "Bluetooth Transfer");
        EXPECT_EQ(done->message(), "3 files received");
        EXPECT_EQ(row(*receiverScreen->tableView(), 2), "Complete");
        shot("received");
        press(done, 0);
        EXPECT_TRUE(leftTemporaryFiles().empty());

        senderWindow.reset();
        senderScreen.reset();
        receiverWindow.reset();
        settle();
    }
}

TEST_F(BluetoothScreensTest, OneFileSaysFileReceived) {
    openSender({sendable("only.jpg", 10)});
    auto ask = pickReceiver();
    ASSERT_TRUE(ask);
    press(ask, 1);
    ASSERT_TRUE(turn([&] { return senderOwner->finished == 1 && receiverOwner->files.size() == 1; }));
    ASSERT_TRUE(MessageAlert::lastAlert());
    EXPECT_EQ(MessageAlert::lastAlert()->message(), "File received");
    press(MessageAlert::lastAlert(), 0);
}

TEST_F(BluetoothScreensTest, ADeclineLeavesTheReceiverIdleAndHidden) {
    openSender({sendable("a.jpg", 10)});
    auto ask = pickReceiver();
    ASSERT_TRUE(ask);
    press(ask, 0);
    auto picker = senderScreen->fileClient()->picker();
    ASSERT_TRUE(turn([&] { return picker->statusText().find("declined") != std::string::npos; }));
    EXPECT_EQ(receiverOwner->connected, 0) << "the screen was never asked to show";
    EXPECT_TRUE(receiverOwner->files.empty());
    EXPECT_EQ(receiverScreen->fileServer()->controlState(), 0);
    EXPECT_NE(receiverScreen->fileServer()->connectionState(), 2);
    EXPECT_EQ(senderOwner->finished, 0);
}

TEST_F(BluetoothScreensTest, GoingToTheBackgroundCancelsAndClosesTheSender) {
    const auto held = DeviceIdleTimer::sharedInstance().idleTimerDisabledCounter();
    openSender({sendable("big.mov", 3000000)});
    EXPECT_EQ(DeviceIdleTimer::sharedInstance().idleTimerDisabledCounter(), held + 1);
    auto ask = pickReceiver();
    ASSERT_TRUE(ask);
    press(ask, 1);
    ASSERT_TRUE(turn([&] { return receiverScreen->fileServer()->receivingFile() != nullptr; }));
    fnd::NotificationCenter::defaultCenter().post(fnd::Notification{ui::ApplicationDidEnterBackgroundNotification, nullptr, {}});
    EXPECT_EQ(senderOwner->finished, 1);
    EXPECT_FALSE(senderScreen->fileClient());
    ASSERT_TRUE(turn([&] { return receiverScreen->fileServer()->controlState() == 0; }));
    EXPECT_TRUE(leftTemporaryFiles().empty());
    // Closing the screen afterwards does not finish it twice.
    senderWindow->setRootViewController(nullptr);
    settle();
    EXPECT_EQ(senderOwner->finished, 1);
}

TEST_F(BluetoothScreensTest, RowsSayHowFarEachFileHasCome) {
    struct Case {
        std::int32_t size, processed;
        const char* verb;
        const char* text;
    };
    const std::vector<Case> cases = {
        {2048000, 0, "Sending", "Pending.."},
        {2048000, 1024000, "Sending", "Sending 1000/2000 KB"},
        {2048000, 1024000, "Receiving", "Receiving 1000/2000 KB"},
        {2048000, 2048000, "Sending", "Complete"},
        {0, 3, "Sending", "Complete"},
        {10, 1, "Receiving", "Receiving 0/0 KB"},
    };
    BTFileCell cell(ui::TableViewCellStyle::Default, "BTFileCell");
    for (const auto& c : cases) {
        BluetoothFile file;
        file.setTitle("movie.mov");
        file.setFileSize(c.size);
        file.setDataProcessed(c.processed);
        cell.showFile(file, c.verb);
        EXPECT_EQ(cell.subtitleLabel()->text(), c.text) << c.size << " " << c.processed;
        EXPECT_EQ(cell.textLabel()->text(), "movie.mov");
        EXPECT_DOUBLE_EQ(cell.currentProgress()->progress(), file.percentageDone() / 100.0);
    }
    cell.setFrame(gfx::Rect(0, 0, 320, BTFileCell::kRowHeight));
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.currentProgress()->frame(), gfx::Rect(10, 29, 300, 15));
    EXPECT_EQ(cell.subtitleLabel()->frame(), gfx::Rect(10, 43, 300, 15));
}

TEST_F(BluetoothScreensTest, ThePresenceFlagFollowsTheSendingScreens) {
    EXPECT_FALSE(BluetoothClientViewController::bluetoothClientActive());
    auto first = std::make_shared<BluetoothClientViewController>();
    EXPECT_TRUE(BluetoothClientViewController::bluetoothClientActive());
    auto second = std::make_shared<BluetoothClientViewController>();
    EXPECT_TRUE(BluetoothClientViewController::bluetoothClientActive());
    second.reset();
    EXPECT_FALSE(BluetoothClientViewController::bluetoothClientActive()) << "a flag, not a count";
    first.reset();
    EXPECT_FALSE(BluetoothClientViewController::bluetoothClientActive());
}

} // namespace
} // namespace importtest
