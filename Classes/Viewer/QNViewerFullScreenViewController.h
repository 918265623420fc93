#pragma once
// Holds the embedded viewer while it covers the whole screen: a child of the application's current
// controller whose view the viewer moves into when it grows and out of when it shrinks. It asks
// for the full-screen layout and turns with every orientation.
//
// Main thread only.

#include "Platform/UIKit/ViewController.h"

class QNViewerFullScreenViewController : public ui::ViewController {
    FND_OBJECT()
public:
    QNViewerFullScreenViewController();
    ~QNViewerFullScreenViewController() override;

    void viewDidLoad() override;
    bool shouldAutorotate() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;
};
