#pragma once
// The wizard that gives an account a photo password, in steps:
//   0 help pages - 1 pick a picture - 2 frame it - 3 draw three gestures - 4 draw them again -
//   5 done (Done stores, Restart starts over from the picture).
// A confirmation that differs sends the owner back to step 3. Nothing is stored before Done:
// leaving by the navigation bar's back button at any step leaves the account as it was.
//
// Done stores the picture first and reads it back; only when it reads back does the account
// take the new credential, so an account is never locked by a photo password without its
// picture. Then the delegate hears of the unlock, and half a second later it receives the
// rendered password (keypadEmailPasswordImage) to offer it by mail. The picture is rendered on a
// low-priority queue; the wizard keeps itself and its view alive until it has been handed over.
//
// Main thread only, except that rendering.

#include "Classes/Import/AssetGroupPickerViewControllerDelegate.h"
#include "Classes/Keypads/Photo Password/UI/Entry/PhotoTouchViewDelegate.h"
#include "Classes/Keypads/Photo Password/UI/Setup/PhotoPasswordSetupView.h"
#include "Classes/Keypads/Shared/SecurityTypeViewController.h"
#include "Classes/Model/Shapes/GestureShape.h"
#include "External/libraries/HXUI/HXPopoverController/HXPopoverControllerDelegate.h"
#include "Platform/UIKit/NavigationController.h"

#include <cstdint>
#include <memory>
#include <vector>

class HXPopoverController;
class InfoSlideView;
class Picture;

class PhotoPasswordSetupViewController : public SecurityTypeViewController,
                                         public PhotoTouchViewDelegate,
                                         public AssetGroupPickerViewControllerDelegate,
                                         public HXPopoverControllerDelegate {
    FND_OBJECT()
public:
    enum Step : std::int32_t {
        StepHelp = 0,
        StepSelectPicture = 1,
        StepAdjust = 2,
        StepDraw = 3,
        StepConfirm = 4,
        StepComplete = 5,
    };
    static constexpr double kThirdGesturePause = 0.25;
    static constexpr double kMailImageDelay = 0.5;
    static constexpr double kFlipDuration = 0.75;
    static constexpr gfx::Size kPickerPopoverSize{400, 500};

    explicit PhotoPasswordSetupViewController(std::shared_ptr<QNAccount> account);
    ~PhotoPasswordSetupViewController() override;

    const std::shared_ptr<PhotoPasswordSetupView>& setupView() const { return setupView_; }
    std::int32_t step() const { return step_; }
    const std::shared_ptr<HXPopoverController>& popoverController() const { return popoverController_; }
    const std::vector<std::shared_ptr<GestureShape>>& gestures() const { return gestures_; }
    const std::vector<std::shared_ptr<GestureShape>>& confirmGestures() const { return confirmGestures_; }
    const std::shared_ptr<Picture>& selectedPicture() const { return selectedPicture_; }
    const std::shared_ptr<InfoSlideView>& helpSlide() const { return helpSlide_; }

    // Actions of the buttons.
    void welcomeButtonContinue();
    void actionRechooseImage();
    void actionConfirmedImage();
    void actionRestart();
    void actionComplete();

    // Whether the gesture drawn first at `index` roughly matches `shape`; NO when there is none.
    bool validateConfirmGesture(const std::shared_ptr<GestureShape>& shape, std::size_t index) const;

    std::shared_ptr<ui::View> containerViewForAvatar() override { return nullptr; }

    // The album picker.
    void assetGroupPickerDidCancel(AssetGroupPickerViewController& picker) override;
    void assetGroupPickerImportedAssets(AssetGroupPickerViewController& picker,
                                        const std::vector<std::shared_ptr<MediaFile>>& assets) override;
    // The popover that holds the picker on the iPad.
    void popoverControllerDidDismissPopover(HXPopoverController& popover) override;
    // The touch view over the picture.
    void photoTouchViewDidRecogniseShape(PhotoTouchView& view, const std::shared_ptr<GestureShape>& shape) override;
    void photoTouchViewFailedToRecogniseShape(PhotoTouchView& view) override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void showWelcomeHelp();
    ui::Rect helpSlideFrame();
    void showPhotoSelectStep();
    void showAdjustStep();
    void showGestureStep();
    void showGestureConfirmStep();
    void verifyGestures();
    void invalidGestures();
    void verifiedGestures();
    void sendEmail();
    void closePicker();
    void setStepTitle(const std::string& iPadText, const std::string& iPhoneTitle);
    // The picture turns over and loses its shapes half-way.
    void flipPicture(unsigned direction);
    // The symbol strip fades out and comes back empty.
    void resetSymbolsStrip();
    std::shared_ptr<PhotoPasswordSetupViewController> self();

    std::shared_ptr<InfoSlideView> helpSlide_;
    std::shared_ptr<PhotoPasswordSetupView> setupView_;
    std::int32_t step_ = StepHelp;
    std::shared_ptr<HXPopoverController> popoverController_;
    std::vector<std::shared_ptr<GestureShape>> gestures_;
    std::vector<std::shared_ptr<GestureShape>> confirmGestures_;
    std::shared_ptr<Picture> selectedPicture_;
    std::shared_ptr<ui::View> retainedView_;
    std::shared_ptr<PhotoPasswordSetupViewController> retainedSelf_;
    std::shared_ptr<ui::NavigationController> pickerNavigation_;
};
