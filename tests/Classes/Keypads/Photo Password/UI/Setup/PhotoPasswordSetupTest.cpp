#include "Classes/Import/AssetGroupPickerViewController.h"
#include "Classes/Info Slides/InfoSlideView.h"
#include "Classes/Keypads/Photo Password/UI/Setup/PhotoPasswordSetupViewController.h"
#include "Classes/Keypads/Photo Password/UI/Setup/SecurityPasswordMailer.h"
#include "Classes/Keypads/Photo Password/UI/Setup/iPadPhotoPasswordSetupView.h"
#include "Classes/Keypads/Photo Password/UI/Setup/iPhonePhotoPasswordSetupView.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNAccountPinPhotoPassword.h"
#include "Classes/Model/QNFileSystem.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/HXPopoverController/HXPopoverController.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Graphics/Codecs.h"
#include "Platform/Services/MailComposer.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/TableView.h"
#include "Classes/support/AccountsFixture.h"
#include "support/Command.h"
#include "support/MainLoopWaits.h"
#include "support/UIKitFixture.h"
#include "../GestureTraces.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The settings screen that runs the set-up: it hears the unlock and mails the picture it is
// handed, as the account settings do.
class SettingsScreen : public ui::ViewController, public SecurityTypeViewControllerDelegate {
    FND_OBJECT()
public:
    void keypadUnlockedAccount(const std::shared_ptr<QNAccount>& account) override {
        events.push_back("unlocked " + account->name());
    }
    void keypadFinishedAccountUnlock(const std::shared_ptr<QNAccount>& account) override {
        events.push_back("finished " + account->name());
        if (auto navigation = navigationController())
            std::dynamic_pointer_cast<ui::NavigationController>(navigation)->popToRootViewControllerAnimated(true);
    }
    void keypadFailedAttempt(std::uint32_t) override {}
    void keypadMaximumPinAttemptsWithMessage(bool) override {}
    void keypadEmailPasswordImage(const gfx::Image::Ptr& image) override {
        events.push_back("image");
        mailed = image;
        auto mailer = std::make_shared<SecurityPasswordMailer>(sharedSelf<ui::ViewController>());
        mailer->setPasswordImage(image);
        std::weak_ptr<SettingsScreen> weak = sharedSelf<SettingsScreen>();
        mailer->setFinished([weak](bool sent) {
            if (auto self = weak.lock()) self->keypadEmailPasswordImageFinished(sent);
        });
        mailer->mailPassword();
    }
    void keypadEmailPasswordImageFinished(bool sent) { events.push_back(sent ? "mail sent" : "mail not sent"); }

    std::vector<std::string> events;
    gfx::Image::Ptr mailed;
};

} // namespace

FND_DEFINE_CLASS(SettingsScreen, "TestPhotoPasswordSettingsScreen", ui::ViewController, c) {
}

namespace {

using pptest::Points;

std::filesystem::path photoPasswordSetupSamples() {
    auto folder = testsupport::screenshotFolder("photo-password");
    return folder;
}

class PhotoPasswordSetupTest : public testsupport::AccountsFixture {
protected:
    PhotoPasswordSetupTest() { testsupport::resetInterface(); }
    ~PhotoPasswordSetupTest() override { testsupport::resetInterface(); }

    void open(fnd::InterfaceIdiom idiom) {
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
        pad = idiom == fnd::InterfaceIdiom::Pad;
        device = pad ? "ipad" : "iphone";
        const std::string album = fnd::Sandbox::photoLibraryDirectory() + "/Camera Roll";
        ASSERT_TRUE(fnd::FileManager::createDirectory(album, true));
        ASSERT_TRUE(fnd::FileManager::writeData(album + "/lake.png",
                                                gfx::codec::pngEncode(*pptest::landscape(1200, 900)->bitmap()), false));
        ASSERT_TRUE(fnd::FileManager::createDirectory(svc::MailComposer::outboxDirectory(), true));
        account = addAccount("Owner");
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        screen = std::make_shared<SettingsScreen>();
        navigation = HXNavigationController::withRootViewController(screen);
        navigation->navigationBar()->setTranslucent(true);
        navigation->navigationBar()->setBarStyle(ui::BarStyle::Black);
        window->setRootViewController(navigation);
        settle();
        wizard = std::make_shared<PhotoPasswordSetupViewController>(account);
        wizard->setSecurityType(QNAccount::SecurityTypePhotoPassword);
        wizard->setDelegate(screen);
        navigation->pushViewController(wizard, false);
        settle();
    }

    // Lets queued work, animations and layout run, as the application's frames do.
    void settle(double seconds = 1) {
        for (int i = 0; i < 3; ++i) {
            if (window) window->layoutIfNeeded();
            fnd::DispatchQueue::global()->drain();
            fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Low)->drain();
            fnd::RunLoop::main().runPending();
            clock.advance(seconds / 3);
        }
    }

    void tapView(const ui::View& view) {
        const ui::Rect r = view.convertRectToView(view.bounds(), nullptr);
        testsupport::Finger(window).tap({r.midX(), r.midY()});
    }

    // OK / Done (right or second button) and Cancel / Restart (left or first button).
    void pressOK(bool thenSettle = true) {
        if (pad)
            tapView(*std::dynamic_pointer_cast<iPadPhotoPasswordSetupView>(wizard->setupView())->okButton());
        else
            ASSERT_TRUE(wizard->navigationItem()->rightBarButtonItem()->sendAction());
        if (thenSettle) settle();
    }
    void pressCancel() {
        if (pad)
            tapView(*std::dynamic_pointer_cast<iPadPhotoPasswordSetupView>(wizard->setupView())->cancelButton());
        else
            ASSERT_TRUE(wizard->navigationItem()->leftBarButtonItem()->sendAction());
        settle();
    }

    std::shared_ptr<AssetGroupPickerViewController> shownPicker() {
        ui::ViewController::Ptr holder;
        if (pad) {
            if (!wizard->popoverController()) return nullptr;
            holder = wizard->popoverController()->contentViewController();
        } else {
            holder = navigation->presentedViewController();
        }
        auto stack = std::dynamic_pointer_cast<ui::NavigationController>(holder);
        if (!stack || stack->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<AssetGroupPickerViewController>(stack->viewControllers().front());
    }

    void pickThePhoto() {
        auto picker = shownPicker();
        ASSERT_TRUE(picker);
        picker->tableViewDidSelectRowAtIndexPath(*picker->tableView(), ui::IndexPath::forRow(0, 0));
        settle();
        auto grid = picker->currentAssetPicker();
        ASSERT_TRUE(grid);
        window->layoutIfNeeded();
        auto cell = grid->gridListView()->itemAtIndex(0);
        ASSERT_TRUE(cell);
        testsupport::Finger(window).tap(cell->convertPointToView({cell->bounds().midX(), cell->bounds().midY()}, nullptr));
        settle();
        // Done delivers the picked photo once the grid's run has read it.
        ASSERT_TRUE(grid->navigationItem()->rightBarButtonItem()->sendAction());
        testsupport::turnMainLoopUntil([&] { return !grid->isImporting(); });
        settle();
    }

    // Zooms the picture with two fingers, as the owner frames it.
    void zoomTo(double zoom) {
        const auto& picture = wizard->setupView()->imageView();
        const ui::Rect r = picture->convertRectToView(picture->bounds(), nullptr);
        backend::Headless headless;
        headless.pinch({r.midX(), r.midY()}, 100, 100 * zoom, 10, 0.3);
        settle(2);
    }

    // The three gestures of the password, in the picture's coordinates.
    std::vector<Points> password() const {
        const gfx::Size size = wizard->setupView()->imageSize();
        const double w = size.width, h = size.height;
        return {pptest::loop({w * 0.3, h * 0.35}, std::min(w, h) * 0.14),
                pptest::stroke({w * 0.55, h * 0.7}, {w * 0.85, h * 0.45}), pptest::tap({w * 0.7, h * 0.2})};
    }

    void drawGesture(const Points& trace) {
        testsupport::Finger finger(window);
        pptest::draw(finger, *wizard->setupView()->imageView(), trace);
    }

    // Draws the three gestures and lets the step move on.
    void drawAll(const std::vector<Points>& traces) {
        for (const auto& trace : traces) drawGesture(trace);
        EXPECT_TRUE(ui::Application::sharedApplication().isIgnoringInteractionEvents());
        clock.advance(0.26);
        EXPECT_FALSE(ui::Application::sharedApplication().isIgnoringInteractionEvents());
        settle();
    }

    void shoot(const std::string& name) {
        backend::Headless headless;
        EXPECT_TRUE(headless.writePNG((photoPasswordSetupSamples() / (name + "-" + device + ".png")).string()));
    }

    std::vector<std::filesystem::path> outbox() {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(svc::MailComposer::outboxDirectory()))
            if (entry.path().extension() == ".eml") files.push_back(entry.path());
        return files;
    }

    void runWizard();

    testsupport::ManualClock clock;
    bool pad = false;
    std::string device;
    std::shared_ptr<QNAccount> account;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<SettingsScreen> screen;
    std::shared_ptr<HXNavigationController> navigation;
    std::shared_ptr<PhotoPasswordSetupViewController> wizard;
};

void PhotoPasswordSetupTest::runWizard() {
    // Step 0: the help pages, and Next.
    EXPECT_EQ(wizard->step(), PhotoPasswordSetupViewController::StepHelp);
    ASSERT_TRUE(wizard->helpSlide());
    EXPECT_EQ(wizard->helpSlide()->pages().size(), 2u);
    auto next = wizard->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->title(), "Next");
    next->sendAction();
    settle();
    EXPECT_FALSE(wizard->helpSlide());

    // Step 1: the picker; step 2: the picture, zoomed to 1.8.
    EXPECT_EQ(wizard->step(), PhotoPasswordSetupViewController::StepSelectPicture);
    pickThePhoto();
    ASSERT_EQ(wizard->step(), PhotoPasswordSetupViewController::StepAdjust);
    EXPECT_FALSE(shownPicker());
    ASSERT_TRUE(wizard->selectedPicture());
    const gfx::Size size = wizard->setupView()->imageSize();
    EXPECT_LE(wizard->selectedPicture()->image()->pixelWidth(), int(std::max(size.width, size.height)) + 1);
    EXPECT_TRUE(wizard->setupView()->showingImageView());
    zoomTo(1.8);
    const auto& picture = wizard->setupView()->imageView();
    EXPECT_NEAR(picture->zoom(), 1.8, 0.06);
    if (!pad) {
        EXPECT_EQ(wizard->title(), "Adjust Image");
    }
    shoot("wizard-step2");

    // Step 3: three gestures; two shown, then the third moves on.
    pressOK();
    ASSERT_EQ(wizard->step(), PhotoPasswordSetupViewController::StepDraw);
    EXPECT_TRUE(picture->isGestureMode());
    const auto traces = password();
    drawGesture(traces[0]);
    drawGesture(pptest::scribble({size.width * 0.5, size.height * 0.9})); // does not count
    drawGesture(traces[1]);
    EXPECT_EQ(wizard->gestures().size(), 2u);
    settle();
    shoot("wizard-step3");
    drawAll({traces[2]});
    ASSERT_EQ(wizard->step(), PhotoPasswordSetupViewController::StepConfirm);
    EXPECT_EQ(wizard->gestures().size(), 3u);

    // Step 4, a mismatch: the second gesture is red at once, the verdict comes after the third.
    drawGesture(traces[0]);
    drawGesture(pptest::stroke({size.width * 0.1, size.height * 0.9}, {size.width * 0.4, size.height * 0.9}));
    settle(0.5);
    ASSERT_EQ(picture->gestureShapeViews().size(), 2u);
    EXPECT_GT(picture->gestureShapeViews()[1]->color().red(), 0.9);
    EXPECT_LT(picture->gestureShapeViews()[0]->color().red(), 0.5);
    shoot("wizard-step4");
    drawGesture(traces[2]);
    clock.advance(0.26);
    EXPECT_EQ(wizard->step(), PhotoPasswordSetupViewController::StepConfirm);
    EXPECT_TRUE(ui::Application::sharedApplication().isIgnoringInteractionEvents() || !pad);
    if (pad) {
        auto padView = std::dynamic_pointer_cast<iPadPhotoPasswordSetupView>(wizard->setupView());
        EXPECT_EQ(padView->bottomLabel()->text(), "Gestures did not match");
        clock.advance(1.9);
        EXPECT_EQ(wizard->step(), PhotoPasswordSetupViewController::StepConfirm); // still blinking
        clock.advance(0.2);
        EXPECT_EQ(padView->bottomLabel()->alpha(), 1);
    } else {
        auto alert = MessageAlert::lastAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "Error");
        EXPECT_EQ(alert->message(), "Gestures did not match");
        settle();
        EXPECT_EQ(wizard->step(), PhotoPasswordSetupViewController::StepConfirm) << "until OK";
        auto button = alert->buttonAtIndex(0);
        const ui::Rect r = button->convertRectToView(button->bounds(), nullptr);
        testsupport::Finger(button->window()).tap({r.midX(), r.midY()});
    }
    settle();
    EXPECT_EQ(wizard->step(), PhotoPasswordSetupViewController::StepDraw);
    EXPECT_FALSE(ui::Application::sharedApplication().isIgnoringInteractionEvents());
    EXPECT_TRUE(wizard->gestures().empty());
    EXPECT_TRUE(picture->gestureShapeViews().empty());

    // Drawn again, confirmed: step 5 with the confirmation in green.
    drawAll(traces);
    ASSERT_EQ(wizard->step(), PhotoPasswordSetupViewController::StepConfirm);
    drawAll(traces);
    ASSERT_EQ(wizard->step(), PhotoPasswordSetupViewController::StepComplete);
    ASSERT_EQ(picture->gestureShapeViews().size(), 3u);
    for (const auto& shape : picture->gestureShapeViews()) EXPECT_GT(shape->color().green(), 0.6);
    EXPECT_TRUE(wizard->setupView()->showingConfirmButtons());
    EXPECT_TRUE(screen->events.empty()) << "nothing is stored before Done";
    EXPECT_EQ(account->pinObject(), nullptr);
    shoot("wizard-step5");

    // Restart: back to the picker with nothing kept.
    pressCancel();
    EXPECT_EQ(wizard->step(), PhotoPasswordSetupViewController::StepSelectPicture);
    EXPECT_TRUE(wizard->gestures().empty());
    EXPECT_TRUE(wizard->confirmGestures().empty());
    EXPECT_TRUE(picture->gestureShapeViews().empty());
    pickThePhoto();
    ASSERT_EQ(wizard->step(), PhotoPasswordSetupViewController::StepAdjust);
    zoomTo(1.8);
    const double zoom = picture->zoom();
    const fnd::Point offset = picture->contentOffset();
    pressOK();
    drawAll(traces);
    drawAll(traces);
    ASSERT_EQ(wizard->step(), PhotoPasswordSetupViewController::StepComplete);

    // Done stores the credential and the picture, and closes.
    std::weak_ptr<PhotoPasswordSetupViewController> weakWizard = wizard;
    pressOK(false);
    auto credential = std::dynamic_pointer_cast<QNAccountPinPhotoPassword>(account->pinObject());
    ASSERT_TRUE(credential);
    EXPECT_NEAR(credential->imageZoomScale(), 1.8, 0.06);
    EXPECT_FLOAT_EQ(credential->imageZoomScale(), float(zoom));
    EXPECT_EQ(credential->imageContentOffset(), offset);
    EXPECT_EQ(credential->imageDisplaySize(), size);
    ASSERT_EQ(credential->gestureShapes().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(credential->gestureShapes()[i]->roughlyMatchesShape(*wizard->gestures()[i]));
    EXPECT_EQ(account->securityType(), QNAccount::SecurityTypePhotoPassword);
    EXPECT_TRUE(account->pinEnabled());
    EXPECT_TRUE(account->securityReference().ends_with("_pp.png"));
    ASSERT_TRUE(account->photoPasswordImage());
    EXPECT_EQ(screen->events, (std::vector<std::string>{"unlocked Owner", "finished Owner"}));
    wizard.reset();

    // Half a second later the rendered password arrives, and goes out by mail.
    clock.advance(0.45);
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_FALSE(weakWizard.expired()) << "kept until the picture is handed over";
    EXPECT_EQ(screen->mailed, nullptr);
    settle(0.3);
    ASSERT_TRUE(screen->mailed);
    EXPECT_EQ(screen->events[2], "image");
    EXPECT_EQ(screen->mailed->size(), size);
    EXPECT_TRUE(weakWizard.expired());
    const fnd::Data png = gfx::codec::pngEncode(*screen->mailed->bitmap());
    ASSERT_FALSE(png.empty());
    EXPECT_TRUE(fnd::FileManager::writeData((photoPasswordSetupSamples() / ("wizard-mail-" + device + ".png")).string(), png, false));
    auto composer = std::dynamic_pointer_cast<svc::MailComposer>(navigation->presentedViewController());
    ASSERT_TRUE(composer);
    composer->send();
    settle();
    EXPECT_EQ(screen->events.back(), "mail sent");
    auto files = outbox();
    ASSERT_EQ(files.size(), 1u);
    const std::string script = R"PY(
import email, email.policy, sys
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)
print(m['Subject'])
for part in m.iter_attachments():
    print(part.get_filename(), part.get_content_type(), part.get_content()[:8] == b'\x89PNG\r\n\x1a\n')
)PY";
    const auto reader = std::filesystem::path(svc::MailComposer::outboxDirectory()) / "read.py";
    std::ofstream(reader) << script;
    auto read = testsupport::runCommand(std::string(testsupport::python3()) + " " + testsupport::shellQuote(reader.string()) + " " +
                                        testsupport::shellQuote(files[0].string()));
    ASSERT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output, "Photo Password\nMyPhotoPassword.png image/png True\n");
}

TEST_F(PhotoPasswordSetupTest, TheWholeSetUpOnThePhone) {
    open(fnd::InterfaceIdiom::Phone);
    runWizard();
}

TEST_F(PhotoPasswordSetupTest, TheWholeSetUpOnThePad) {
    open(fnd::InterfaceIdiom::Pad);
    runWizard();
}

TEST_F(PhotoPasswordSetupTest, LeavingBeforeDoneOrAPictureThatCannotBeStoredKeepsTheOldLock) {
    open(fnd::InterfaceIdiom::Phone);
    account->setPin("2468");
    account->setSecurityType(QNAccount::SecurityTypePin);
    account->setPinEnabled(true);
    wizard->navigationItem()->rightBarButtonItem()->sendAction();
    settle();
    pickThePhoto();
    pressOK();
    const auto traces = password();
    drawAll(traces);
    drawAll(traces);
    ASSERT_EQ(wizard->step(), PhotoPasswordSetupViewController::StepComplete);

    // The store cannot take the picture: the owner is told and the PIN stays.
    const std::string media = mediaFolder(account->identifier());
    std::filesystem::remove_all(media);
    writeFile(media, "not a folder");
    pressOK();
    auto alert = MessageAlert::lastAlert();
    ASSERT_TRUE(alert);
    EXPECT_NE(alert->message().find("could not be saved"), std::string::npos);
    EXPECT_EQ(account->pin(), std::optional<std::string>("2468"));
    EXPECT_EQ(account->pinObject(), nullptr);
    EXPECT_EQ(account->securityType(), QNAccount::SecurityTypePin);
    EXPECT_TRUE(screen->events.empty());
    alert->dismissWithClickedButtonIndex(0, false);
    std::filesystem::remove(media);

    // Leaving by the back button stores nothing either.
    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(account->pinObject(), nullptr);
    EXPECT_EQ(account->securityType(), QNAccount::SecurityTypePin);
}

} // namespace
