#include "Classes/Viewer/QNViewerFullScreenViewController.h"

FND_DEFINE_CLASS(QNViewerFullScreenViewController, "QNViewerFullScreenViewController", ui::ViewController, c) {
    c.factory();
}

QNViewerFullScreenViewController::QNViewerFullScreenViewController() {
    setWantsFullScreenLayout(true);
}

QNViewerFullScreenViewController::~QNViewerFullScreenViewController() = default;

void QNViewerFullScreenViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setWantsFullScreenLayout(true);
}

unsigned QNViewerFullScreenViewController::supportedInterfaceOrientations() const {
    return ui::InterfaceOrientationMaskAll;
}
