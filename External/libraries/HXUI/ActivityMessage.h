#pragma once
// The heads-up message of the whole application: a dark, rounded, see-through square in the
// middle of the first window showing a spinner with a text while work runs, a progress bar with a
// text, or an icon with a text for a moment. Every screen reaches the one instance through
// currentMessage().
//
// The message takes no touches, turns with the status bar's orientation, and sits 90 points
// higher when it was shown with a keyboard on screen (on the iPad only in landscape). Timed hides
// run on the main run loop; showing or refreshing the message cancels a pending one.
//
// Main thread only.

#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/ActivityIndicatorView.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"

#include <memory>
#include <string>

class ActivityMessageProgressBar;

class ActivityMessage : public ui::View {
    FND_OBJECT()
public:
    // Icons of displayInfo, by type.
    enum IconType : int {
        IconDone = 0,
        IconProcess = 1,
        IconList = 2,
        IconGrid = 3,
        IconListGrid = 4,
        IconThumbUp = 5,
        IconKey = 6,
        IconDelete = 7,
        IconDocuments = 8,
        IconDocumentsPlus = 9,
    };
    enum DisplaySize : int { DisplaySquare = 0, DisplayWide = 1 };

    static constexpr double kDefaultHideDelay = 0.6;
    static constexpr double kInfoHideDelay = 1.5;
    static constexpr double kShowDuration = 0.3;
    static constexpr double kPersistDuration = 0.1;
    static constexpr double kHideDuration = 0.4;
    static constexpr double kKeyboardLift = 90;

    // The one message, made on first use and kept for the life of the process.
    static const std::shared_ptr<ActivityMessage>& currentMessage();
    // Takes the message off screen and forgets it, with its observers and pending hide.
    static void resetForTesting();

    // A spinner and the text, until hidden or replaced.
    void displayActivity(const std::string& text);
    // The text above a progress bar (0..1); at 1 or more it hides after 0.6 s when asked to.
    void displayProgress(double progress, const std::string& text, bool hideOnComplete = true);
    // The done icon and the text, hidden after the delay (0 or less: 0.6 s). A delay of exactly
    // -1 hides at once and leaves the content as it was.
    void displayCompleted(const std::string& text, double delay = kDefaultHideDelay);
    // An icon (IconType; any other type shows none) and the text, hidden after the delay (0 or
    // less: 0.6 s).
    void displayInfo(const std::string& text, int iconType, double delay = kInfoHideDelay);
    // As displayInfo with 1.5 s; with expectKeyboard the message is placed for a keyboard about to
    // come up.
    void displayInfo(const std::string& text, int iconType, bool expectKeyboard);

    void show();
    // Refreshes a message already in the window.
    void persist();
    void hide();
    void hideAfterDelay(double seconds = kDefaultHideDelay);
    // A negative value removes the bar; otherwise it is made when missing and set, moving
    // forward animated.
    void setProgress(double progress);
    // The large centre text (empty removes it); every display operation clears it.
    void setCenterMessage(const std::string& text);

    static gfx::Image::Ptr imageForIconType(int iconType);

    const std::shared_ptr<ui::Label>& centerMessageLabel() const { return centerMessageLabel_; }
    const std::shared_ptr<ui::Label>& subMessageLabel() const { return subMessageLabel_; }
    const std::shared_ptr<ui::ImageView>& centerIconView() const { return centerIconView_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }
    int animationStyle() const { return animationStyle_; }
    void setAnimationStyle(int style) { animationStyle_ = style; }
    int displaySize() const { return displaySize_; }
    void setDisplaySize(int size) { displaySize_ = size; }
    const std::shared_ptr<ActivityMessageProgressBar>& progressView() const { return progressView_; }
    bool keyboardVisible() const { return keyboardVisible_; }
    bool shownWithKeyboard() const { return shownWithKeyboard_; }

    ActivityMessage();
    ~ActivityMessage() override;

protected:
    void layoutSubviews() override;

private:
    void updateFrame();
    void setProperRotation(bool animated);
    void applyKeyboardTranslation();
    void cancelPendingHide();
    void present();
    void clearCenterMessage();
    void setSubMessage(const std::string& text);
    void setIcon(gfx::Image::Ptr icon);
    void setSpinnerShown(bool shown);

    std::shared_ptr<ui::Label> centerMessageLabel_;
    std::shared_ptr<ui::Label> subMessageLabel_;
    std::shared_ptr<ui::ImageView> centerIconView_;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
    int animationStyle_ = 0;
    int displaySize_ = DisplaySquare;
    std::shared_ptr<ActivityMessageProgressBar> progressView_;
    bool keyboardVisible_ = false;
    bool shownWithKeyboard_ = false;
};
