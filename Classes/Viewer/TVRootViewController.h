#pragma once
// The picture shown on the second screen. For now the vault's name on the dark ground while no
// picture is sent; the pictures and movies come with the viewer.

#include "Platform/UIKit/ViewController.h"

class TVRootViewController : public ui::ViewController {
    FND_OBJECT()
public:
    TVRootViewController();
    ~TVRootViewController() override;

    // Shows the idle picture.
    void show();
    bool isShowing() const { return showing_; }

    void loadView() override;

private:
    bool showing_ = false;
};
