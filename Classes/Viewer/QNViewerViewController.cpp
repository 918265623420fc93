#include "Classes/Viewer/QNViewerViewController.h"

FND_DEFINE_CLASS(QNViewerViewController, "QNViewerViewController", ImageSlideShowViewController, c) {
    c.factory();
}

QNViewerViewController::QNViewerViewController() = default;
QNViewerViewController::~QNViewerViewController() = default;

std::shared_ptr<File> QNViewerViewController::currentFile() const {
    const auto& shown = folder();
    if (!shown) return nullptr;
    const auto items = shown->subItems();
    const int index = picIndex();
    if (!items || index < 0 || std::size_t(index) >= items->size()) return nullptr;
    return (*items)[std::size_t(index)];
}
