#pragma once
// A full-screen modal around the player, for accounts that play videos outside the slide show.
// It opens with doors: a picture of the screen underneath splits down the middle and the halves
// swing open to reveal the movie, and swing shut again when the user stops the player or its list
// has played, after which the modal dismisses itself. It follows the movie's orientation lock and
// carries a brightness tray over the movie.
//
// Main thread only.

#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/ViewController.h"

#include <functional>
#include <memory>

class HXMediaPlayerViewController;
class SystemTray;

class QNMovieModalViewController : public ui::ViewController {
    FND_OBJECT()
public:
    static constexpr double kDoorsDuration = 1.0;
    static constexpr double kDoorPerspective = -0.001;
    static constexpr double kShadeAlpha = 0.75;
    static constexpr double kMovieStartScale = 0.8;
    static constexpr double kContainerOpenScale = 1.2;

    explicit QNMovieModalViewController(std::shared_ptr<HXMediaPlayerViewController> player);
    ~QNMovieModalViewController() override;

    const std::shared_ptr<HXMediaPlayerViewController>& moviePlayer() const { return moviePlayer_; }
    const ui::View::Ptr& movieView() const { return movieView_; }
    const gfx::Image::Ptr& windowImage() const { return windowImage_; }
    bool doingTransition() const { return doingTransition_; }
    const std::shared_ptr<SystemTray>& systemTray() const { return systemTray_; }

    // The user stopped the player or its list has played: the doors close.
    void movieFinished();
    // The doors: from the picture to the view (reversed: from the view back to the picture).
    void transitionFromImage(const gfx::Image::Ptr& image, const ui::View::Ptr& view, bool reversed,
                             std::function<void()> completion);
    // The door layers while the doors run (for pictures of them half open).
    const ui::View::Ptr& doorsContainer() const { return doorsContainer_; }

    // Asks the device to turn to an orientation value (1 portrait, 4 landscape) through its
    // unpublished operation; nothing when the device has none.
    void animateToOrientation(int orientation);
    // Turns the interface the way the movie's orientation lock wants it.
    void animateToMovieOrientation();
    // Turns the interface to the way the device is held.
    void animateToInterfaceOrientation();

    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;
    std::optional<bool> shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override {
        return true;
    }

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    void loadView() override;

private:
    void transitionOut();
    // A picture of the view at the modal's bounds.
    gfx::Image::Ptr pictureOf(const ui::View::Ptr& view);

    bool hasAppeared_ = false;
    bool doingTransition_ = true;
    std::shared_ptr<SystemTray> systemTray_;
    std::shared_ptr<HXMediaPlayerViewController> moviePlayer_;
    ui::View::Ptr movieView_;
    gfx::Image::Ptr windowImage_;
    ui::View::Ptr doorsContainer_;
};
