#pragma once
// The lock screen's entry for an account locked by a photo password: the account's picture,
// framed as at set-up, on which the owner draws three gestures. Each recognised gesture shows
// briefly and fades; a trace that is not recognised flashes red and does not count. After the
// third the gestures are compared, in order, with the stored ones: all three alike unlock the
// account 0.25 s later; otherwise, 0.5 s later, the try counts as a wrong entry under the
// entry screens' policy (security log, decoy account, lock-out) and the picture shakes.
//
// While the picture is not readable (still coming down from iCloud) an empty-state message
// shows instead; the screen tries again whenever the iCloud store reports a change.
//
// Main thread only. The iCloud store's change notice may be posted from any thread.

#include "Classes/Info Slides/EmptyMessageView.h"
#include "Classes/Keypads/Photo Password/UI/Entry/PhotoPasswordView.h"
#include "Classes/Keypads/Photo Password/UI/Entry/PhotoTouchViewDelegate.h"
#include "Classes/Keypads/Shared/SecurityTypeViewController.h"
#include "Classes/Model/Shapes/GestureShape.h"

#include <memory>
#include <vector>

class PhotoPasswordViewController : public SecurityTypeViewController, public PhotoTouchViewDelegate {
    FND_OBJECT()
public:
    static constexpr double kValidDelay = 0.25;
    static constexpr double kInvalidDelay = 0.5;
    static constexpr double kShapeVisibleFor = 0.35;
    static constexpr double kShapeFadeDuration = 0.2;

    explicit PhotoPasswordViewController(std::shared_ptr<QNAccount> account);
    ~PhotoPasswordViewController() override;

    const std::shared_ptr<PhotoPasswordView>& passwordView() const { return passwordView_; }
    const std::vector<std::shared_ptr<GestureShape>>& gestureShapes() const { return gestureShapes_; }
    const std::shared_ptr<EmptyMessageView>& emptyView() const { return emptyView_; }

    void setup();
    void displayImageForAccount(const std::shared_ptr<QNAccount>& account, bool animated);
    void reset();
    // The iCloud store changed: show the picture again (it may have arrived).
    void iCloudUpdated();
    void changeAccounts();
    std::shared_ptr<ui::View> containerViewForAvatar() override;
    void validateInput();
    void validInput();
    void invalidInput();
    void showEmpty();
    void hideEmpty();

    void photoTouchViewDidRecogniseShape(PhotoTouchView& view, const std::shared_ptr<GestureShape>& shape) override;
    void photoTouchViewFailedToRecogniseShape(PhotoTouchView& view) override;

    unsigned supportedInterfaceOrientations() const override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<PhotoPasswordView> passwordView_;
    std::vector<std::shared_ptr<GestureShape>> gestureShapes_;
    std::shared_ptr<EmptyMessageView> emptyView_;
};
