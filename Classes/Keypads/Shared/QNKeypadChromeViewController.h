#pragma once
// The four-digit PIN keypad: the lock screen's default entry and the screen on which a new PIN is
// set (typed, slid out, typed again). Each digit lights a lamp; the fourth submits. A wrong PIN
// blinks the lamps red, a right one runs them green, and no key is taken while they animate.
//
// The view is made 1024 points wide when verifying and 500 otherwise (its container resizes it),
// so on the iPad the verify keypad has the wide grid and the set-new-PIN and restore keypads the
// narrow one.
//
// Main thread only.

#include "Classes/Keypads/Shared/QNSecurityTypeViewController.h"
#include "Classes/Keypads/iPad/KeypadChromeKeypadView.h"
#include "Classes/Keypads/iPad/QNKeypadChromeView.h"

#include <memory>
#include <string>

class QNKeypadChromeViewController : public QNSecurityTypeViewController, public KeypadChromeKeypadViewDelegate {
    FND_OBJECT()
public:
    static constexpr double kSlideDuration = 0.5;
    static constexpr double kCaptionBlinkDuration = 0.25;
    static constexpr double kMismatchSlideDelay = 1.25;
    // The heads-up icons of the set-new-PIN steps.
    static constexpr int kIconThumbUp = 5;
    static constexpr int kIconKey = 6;
    static constexpr int kIconDelete = 7;

    QNKeypadChromeViewController(std::int32_t mode, std::shared_ptr<QNAccount> account, bool withAvatar);
    ~QNKeypadChromeViewController() override;

    // The view, made on first use.
    std::shared_ptr<QNKeypadChromeView> chromeView();
    // Shown full screen in a form or navigation container (first run, PIN reset).
    bool fullscreenAdjustment() const { return fullscreenAdjustment_; }
    void setFullscreenAdjustment(bool on) { fullscreenAdjustment_ = on; }

    // Grid keys: the blank key does nothing, back removes a digit, the others type theirs.
    void keypadPressed(int tag) override;
    void accountsPressed() override;

    std::shared_ptr<ui::View> containerViewForAvatar() override;
    bool showAvatarLabel() const override { return false; }
    std::int64_t keypadMaxInput() const override;
    bool entryEnabled() const override;
    void invalidPinEntered() override;

    // Titles the screen with the key's text and shows it in the heads-up message with the icon.
    void showStep(const std::string& key, int iconType);

    void viewDidLayoutSubviews() override;

protected:
    void loadView() override;

    void pinUpdated() override;
    void pinEntryStarted() override;
    void hideKeypad(bool hide, bool animated) override;
    void validPinEntered(const std::shared_ptr<QNAccount>& account, std::function<void()> done) override;
    void pinEntryStepValidation() override;
    void validPinEntryPinEntered(std::function<void()> done) override;
    void invalidPinEntryPinEntered() override;
    bool showsStatusBarOnAppearance() const override { return false; }

private:
    // The lamp row and grid from off the right edge back to where they were, the caption back.
    void slideBack(const ui::Rect& ledsFrame, const ui::Rect& gridFrame, const std::string& step);

    std::shared_ptr<QNKeypadChromeView> chromeView_;
    bool fullscreenAdjustment_ = false;
};
