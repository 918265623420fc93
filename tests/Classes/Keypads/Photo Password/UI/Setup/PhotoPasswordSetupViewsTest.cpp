#include "Classes/Keypads/Photo Password/UI/Setup/iPadPhotoPasswordSetupView.h"
#include "Classes/Keypads/Photo Password/UI/Setup/iPhonePhotoPasswordSetupView.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/UIKit/NavigationItem.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

// The wizard as far as the views see it: the four actions, counted.
class Wizard : public ui::ViewController {
    FND_OBJECT()
public:
    void actionRechooseImage() { calls.push_back("rechoose"); }
    void actionConfirmedImage() { calls.push_back("confirmed"); }
    void actionRestart() { calls.push_back("restart"); }
    void actionComplete() { calls.push_back("complete"); }
    std::vector<std::string> calls;
};

} // namespace

FND_DEFINE_CLASS(Wizard, "TestPhotoPasswordWizard", ui::ViewController, c) {
    c.method("actionRechooseImage", &Wizard::actionRechooseImage);
    c.method("actionConfirmedImage", &Wizard::actionConfirmedImage);
    c.method("actionRestart", &Wizard::actionRestart);
    c.method("actionComplete", &Wizard::actionComplete);
}

namespace {

class PhotoPasswordSetupViewsTest : public testsupport::InterfaceTest {
protected:
    template <class V> std::shared_ptr<V> make(fnd::InterfaceIdiom idiom, ui::Rect frame) {
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
        window = makeWindow();
        auto view = std::make_shared<V>(frame, wizard);
        window->addSubview(view);
        window->layoutIfNeeded();
        return view;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Wizard> wizard = std::make_shared<Wizard>();
};

TEST_F(PhotoPasswordSetupViewsTest, TheSymbolStripSlidesAwayOnlyWhenItWasShown) {
    auto view = make<iPadPhotoPasswordSetupView>(fnd::InterfaceIdiom::Pad, {0, 0, 768, 1004});
    const auto& strip = view->symbolsView();
    // Hiding a hidden strip leaves it where it shows, transparent.
    view->showSymbolsView(false, true);
    EXPECT_EQ(strip->frame(), (ui::Rect{234, 1004 - 69 - 21, 300, 69}));
    EXPECT_EQ(strip->alpha(), 0);
    view->showSymbolsView(true, true);
    EXPECT_EQ(strip->alpha(), 1);
    clock.advance(0.5);
    view->showSymbolsView(false, true);
    EXPECT_EQ(strip->frame().minY(), 1004);
    EXPECT_EQ(strip->alpha(), 0);
    EXPECT_EQ(view->subviews().back(), strip);
    EXPECT_EQ(strip->layer()->presentationLayer()->frame().minY(), 1004 - 69 - 21) << "slides over half a second";
    clock.advance(0.5);
    EXPECT_EQ(strip->layer()->presentationLayer()->frame().minY(), 1004);
}

TEST_F(PhotoPasswordSetupViewsTest, ThePadViewKeepsItsPlacesWhenTurned) {
    auto view = make<iPadPhotoPasswordSetupView>(fnd::InterfaceIdiom::Pad, {0, 0, 768, 1004});
    view->showImageView(true, false);
    view->showConfirmButtons(true, false);
    for (const ui::Rect bounds : {ui::Rect{0, 0, 768, 1004}, ui::Rect{0, 0, 1024, 748}}) {
        view->setFrame(bounds);
        view->layoutIfNeeded();
        const double W = bounds.width(), H = bounds.height();
        EXPECT_EQ(view->bottomLabel()->frame(), (ui::Rect{0, 55, W, 40}));
        EXPECT_EQ(view->imageView()->frame(), (ui::Rect{(W - 710) / 2, (H - 533) / 2, 710, 533}));
        EXPECT_EQ(view->buttonContainer()->frame(), (ui::Rect{(W - 300) / 2, H - 90, 300, 50}));
        EXPECT_EQ(view->imageSize(), (gfx::Size{710, 533}));
    }
    EXPECT_EQ(view->cancelButton()->frame(), (ui::Rect{5, 0, 140, 66}));
    EXPECT_EQ(view->okButton()->frame(), (ui::Rect{155, 0, 140, 66}));
    view->showConfirmButtons(false, false);
    EXPECT_EQ(view->buttonContainer()->frame().minY(), 748 + 90);
    EXPECT_EQ(view->buttonContainer()->alpha(), 0);
}

TEST_F(PhotoPasswordSetupViewsTest, EachStepLeavesOneActionOnEachButton) {
    auto pad = make<iPadPhotoPasswordSetupView>(fnd::InterfaceIdiom::Pad, {0, 0, 768, 1004});
    pad->showConfirmButtons(true, false);
    pad->setAdjustStep();
    pad->setVerifiedStep();
    EXPECT_EQ(pad->okButton()->actionsForTarget(nullptr, ui::ControlEventTouchUpInside).size(), 1u);
    EXPECT_EQ(pad->cancelButton()->actionsForTarget(nullptr, ui::ControlEventTouchUpInside).size(), 1u);
    pad->okButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    pad->cancelButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    pad->setAdjustStep();
    pad->okButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    pad->cancelButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(wizard->calls, (std::vector<std::string>{"complete", "restart", "confirmed", "rechoose"}));

    // On the phone the buttons are the wizard's bar items; hiding them takes the left one only.
    wizard->calls.clear();
    auto phone = make<iPhonePhotoPasswordSetupView>(fnd::InterfaceIdiom::Phone, {0, 0, 320, 460});
    phone->setAdjustStep();
    auto item = wizard->navigationItem();
    EXPECT_EQ(item->leftBarButtonItem(), phone->cancelButton());
    EXPECT_EQ(item->rightBarButtonItem(), phone->okButton());
    EXPECT_EQ(phone->okButton()->title(), "OK");
    phone->showConfirmButtons(false, true);
    EXPECT_EQ(item->leftBarButtonItem(), nullptr);
    EXPECT_EQ(item->rightBarButtonItem(), phone->okButton());
    phone->setVerifiedStep();
    EXPECT_EQ(phone->okButton()->title(), "Done");
    EXPECT_EQ(phone->cancelButton()->title(), "Restart");
    phone->okButton()->sendAction();
    phone->cancelButton()->sendAction();
    EXPECT_EQ(wizard->calls, (std::vector<std::string>{"complete", "restart"}));
}

TEST_F(PhotoPasswordSetupViewsTest, ThePhonePictureSitsUnderTheBarWithASmallStrip) {
    auto view = make<iPhonePhotoPasswordSetupView>(fnd::InterfaceIdiom::Phone, {0, 20, 320, 460});
    view->showImageView(true, true);
    view->showSymbolsView(true, false);
    EXPECT_EQ(view->imageView()->bounds().size, (gfx::Size{320, 416}));
    EXPECT_EQ(view->imageView()->center(), (gfx::Point{160, 44 + 208}));
    EXPECT_EQ(view->imageSize(), (gfx::Size{320, 396}));
    EXPECT_NEAR(view->imageView()->layer()->presentationLayer()->affineTransform().a, 0.6, 0.01) << "bouncing in";
    clock.advance(0.5);
    EXPECT_EQ(view->imageView()->transform(), gfx::AffineTransform::identity());
    EXPECT_EQ(view->imageView()->frame(), (ui::Rect{0, 44, 320, 416}));
    EXPECT_EQ(view->imageView()->alpha(), 1);
    const auto& strip = view->symbolsView();
    EXPECT_EQ(strip->transform(), gfx::AffineTransform::makeScale(0.7, 0.7));
    EXPECT_DOUBLE_EQ(strip->alpha(), 0.7);
    EXPECT_EQ(strip->bounds().size, (gfx::Size{250, 10}));
    EXPECT_EQ(strip->center(), (gfx::Point{160, 460 - 10 - 21 + 5}));
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_TRUE(view->showingImageView());
    EXPECT_TRUE(view->showingSymbolsView());
    EXPECT_DOUBLE_EQ(strip->alpha(), 0.7);
}

} // namespace
