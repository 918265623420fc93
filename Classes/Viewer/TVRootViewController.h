#pragma once
// The root of the second screen: the photo page under the no-content page, which covers it until
// the viewer displays a picture. Main thread only.

#include "Classes/Viewer/TVNoContentView.h"
#include "Classes/Viewer/TVPictureView.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>

class TVRootViewController : public ui::ViewController {
    FND_OBJECT()
public:
    TVRootViewController();
    ~TVRootViewController() override;

    // Builds the two pages over the view's bounds.
    void show();
    bool isShowing() const { return bool(defaultView_.lock()); }

    std::shared_ptr<TVNoContentView> defaultView() const { return defaultView_.lock(); }
    std::shared_ptr<TVPictureView> pictureView() const { return pictureView_.lock(); }

protected:
    void loadView() override;

private:
    // Both are held by the view hierarchy.
    std::weak_ptr<TVNoContentView> defaultView_;
    std::weak_ptr<TVPictureView> pictureView_;
};
