#pragma once
// The vault's full-screen viewer as far as it goes here: the slide show over a folder's items,
// opened on one of them, with the item shown. It keeps the delegate the opening screen sets but
// sends it nothing yet; paging, deleting, sharing and playing are the slide show's or the opening
// screen's own.
//
// Main thread only.

#include "Classes/Viewer/ImageSlideShowViewController.h"
#include "Classes/Viewer/QNViewerViewControllerDelegate.h"

#include <memory>

class QNViewerViewController : public ImageSlideShowViewController {
    FND_OBJECT()
public:
    QNViewerViewController();
    ~QNViewerViewController() override;

    std::shared_ptr<QNViewerViewControllerDelegate> qnViewerDelegate() const { return delegate_.lock(); }
    void setQNViewerDelegate(std::weak_ptr<QNViewerViewControllerDelegate> d) { delegate_ = std::move(d); }
    bool isModalViewer() const { return isModalViewer_; }
    void setIsModalViewer(bool modal) { isModalViewer_ = modal; }
    // The item shown: the folder's item at the current index, else none.
    std::shared_ptr<File> currentFile() const;

private:
    std::weak_ptr<QNViewerViewControllerDelegate> delegate_;
    bool isModalViewer_ = false;
};
