#pragma once
// One source of the image chooser: the screen it shows (its segment, titled by this controller's
// title) and the chooser, to which it hands what the user picks.

#include "Classes/Browsing/ImageImportViewControllerDelegate.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>

class ImageImportSourceViewController : public ui::ViewController {
    FND_OBJECT()
public:
    ImageImportSourceViewController() = default;

    const ui::ViewController::Ptr& rootViewController() const { return rootViewController_; }
    std::shared_ptr<ImageImportViewControllerSourceDelegate> sourceDelegate() const { return sourceDelegate_.lock(); }
    void setSourceDelegate(std::weak_ptr<ImageImportViewControllerSourceDelegate> d) { sourceDelegate_ = std::move(d); }

protected:
    void setRootViewController(ui::ViewController::Ptr controller) { rootViewController_ = std::move(controller); }
    void pickImage(const gfx::Image::Ptr& image) {
        if (auto d = sourceDelegate()) d->imageImageSourceDidPickImage(image);
    }

private:
    ui::ViewController::Ptr rootViewController_;
    std::weak_ptr<ImageImportViewControllerSourceDelegate> sourceDelegate_;
};
