// Custom thumbnails from the folder screen: opening the chooser out of the tapped thumbnail and
// closing it back.
#include "Classes/Browsing/InLineEditViewController.h"
#include "Classes/Browsing/ListCell.h"
#include "Classes/Browsing/SafeMediaViewController.h"
#include "Classes/Import/ImageImportSourceCameraRollViewController.h"
#include "Classes/Import/ImageImportSourceLibraryMediaViewController.h"
#include "Classes/Import/ImageImportSourceVideoViewController.h"
#include "Classes/Import/MediaThumbnailImportViewController.h"
#include "Classes/Import/ThumbnailModalTransitionViewController.h"
#include "Classes/Model/MediaFile.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "External/libraries/UIKit/UI Categories/UIView+Extension.h"

// The chooser reports to the screen through this small object, so the screen's own interface
// stays as it is.
class SafeMediaViewController::ThumbnailImportDelegate : public ImageImportViewControllerDelegate {
public:
    explicit ThumbnailImportDelegate(std::weak_ptr<SafeMediaViewController> screen) : screen_(std::move(screen)) {}
    void imageImport(ImageImportViewController& chooser, const gfx::Image::Ptr&) override {
        if (auto screen = screen_.lock()) screen->endImageImport(chooser);
    }
    void imageImportDidCancel(ImageImportViewController& chooser) override {
        if (auto screen = screen_.lock()) screen->endImageImport(chooser);
    }

private:
    std::weak_ptr<SafeMediaViewController> screen_;
};

void SafeMediaViewController::mediaContentEditThumbnail(MediaContentViewController&, const ui::View::Ptr& thumbnailView,
                                                        const std::shared_ptr<File>& file) {
    ui::View::Ptr button;
    if (thumbnailView)
        if (auto cell = std::dynamic_pointer_cast<ListCell>(findSuperviewOfClass(*thumbnailView, "ListCell")))
            button = cell->thumbnailViewButton();
    supressClosingInlineEdit_ = true;
    editThumbnail(button, thumbnailView, file);
}

void SafeMediaViewController::editThumbnailFromInLineEditor(const ui::View::Ptr& thumbnailView,
                                                            const std::shared_ptr<File>& file) {
    if (!file || !file->isFullyDownloaded()) {
        MessageAlert::showErrorMessage("Item has not downloaded yet");
        return;
    }
    supressClosingInlineEdit_ = true;
    if (inLineEditViewController_) inLineEditViewController_->setSupressHideOnKeyboard(true);
    editThumbnail(nullptr, thumbnailView, file);
}

void SafeMediaViewController::editThumbnail(const ui::View::Ptr& button, const ui::View::Ptr& thumbnailView,
                                            const std::shared_ptr<File>& file) {
    auto item = std::dynamic_pointer_cast<MediaFile>(file);
    // One chooser at a time.
    if (!item || thumbnailViewController_) {
        if (!thumbnailViewController_) supressClosingInlineEdit_ = false;
        return;
    }
    ImageImportViewController::Sources sources;
    if (item->isVideo()) sources.push_back(ImageImportSourceVideoViewController::make());
    auto local = ImageImportSourceLibraryMediaViewController::make(kFileSystemLocal);
    local->setTitle("Local");
    sources.push_back(local);
    auto cloud = ImageImportSourceLibraryMediaViewController::make(kFileSystemICloud);
    cloud->setTitle("iCloud");
    sources.push_back(cloud);
    sources.push_back(ImageImportSourceCameraRollViewController::make());

    auto framed = std::dynamic_pointer_cast<TBFramedImageView>(thumbnailView);
    if (thumbnailView) thumbnailView->setBackgroundColor(gfx::Color::clear());
    const bool wantFrameImage = !(listViewController() && !DeviceType::isiPadUI());

    if (!thumbnailImportDelegate_)
        thumbnailImportDelegate_ = std::make_shared<ThumbnailImportDelegate>(sharedSelf<SafeMediaViewController>());
    auto chooser = MediaThumbnailImportViewController::make(sources);
    thumbnailViewController_ = chooser;
    chooser->setImportDelegate(thumbnailImportDelegate_);
    chooser->setMediaFile(item);
    chooser->setSourceFramedImageView(framed);
    chooser->setWantFrameImage(wantFrameImage);
    chooser->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    chooser->setButton(button);

    // In a list on the phone the frame stays behind with the cell while the picture flies.
    gfx::Image::Ptr keptFrame;
    if (!wantFrameImage && framed) {
        keptFrame = framed->frameImage();
        framed->setFrameImage(nullptr);
    }
    std::weak_ptr<SafeMediaViewController> weak = sharedSelf<SafeMediaViewController>();
    ui::View::animateWithDuration(
        0.1, [&] { if (button) button->setAlpha(0); },
        [weak, chooser, thumbnailView, framed, keptFrame](bool) {
            auto self = weak.lock();
            if (!self || self->thumbnailViewController_ != chooser) return;
            auto transition = std::make_shared<ThumbnailModalTransitionViewController>(chooser, thumbnailView);
            self->thumbnailModalTransitionViewController_ = transition;
            transition->setAnimationStyle(0);
            if (thumbnailView) thumbnailView->setAlpha(0);
            if (keptFrame && framed) framed->setFrameImage(keptFrame);
            transition->showAnimated(true);
        });
}

void SafeMediaViewController::endImageImport(ImageImportViewController& chooser) {
    auto shown = thumbnailViewController_;
    if (!shown || shown.get() != &chooser) return;
    if (auto source = shown->sourceFramedImageView()) source->setAlpha(1.0);
    auto transition = thumbnailModalTransitionViewController_;
    std::weak_ptr<SafeMediaViewController> weak = sharedSelf<SafeMediaViewController>();
    auto finish = [weak, shown] {
        auto self = weak.lock();
        if (!self) return;
        self->thumbnailModalTransitionViewController_.reset();
        self->supressClosingInlineEdit_ = false;
        if (self->inLineEditViewController_) self->inLineEditViewController_->setSupressHideOnKeyboard(false);
        auto button = shown->button();
        ui::View::animateWithDuration(
            0.1, [&] { if (button) button->setAlpha(1.0); },
            [weak, shown](bool) {
                auto s = weak.lock();
                if (s && s->thumbnailViewController_ == shown) s->thumbnailViewController_.reset();
            });
    };
    if (transition)
        transition->hideAnimated(true, finish);
    else
        finish();
}
