#pragma once
// A full-screen modal around the player, for accounts that play videos outside the slide show. It
// plays on appearing and closes itself when the user stops the player or its list has played.
//
// Main thread only.

#include "Platform/UIKit/ViewController.h"

#include <memory>

class HXMediaPlayerViewController;

class QNMovieModalViewController : public ui::ViewController {
    FND_OBJECT()
public:
    explicit QNMovieModalViewController(std::shared_ptr<HXMediaPlayerViewController> player);
    ~QNMovieModalViewController() override;

    const std::shared_ptr<HXMediaPlayerViewController>& player() const { return player_; }

    void viewDidAppear(bool animated) override;

protected:
    void loadView() override;

private:
    void playerEnded();

    std::shared_ptr<HXMediaPlayerViewController> player_;
    bool closing_ = false;
};
