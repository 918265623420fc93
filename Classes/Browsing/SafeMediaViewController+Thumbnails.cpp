// Custom thumbnails from the folder screen: opening the chooser out of the tapped thumbnail and
// closing it back. The chooser belongs to the import screens; the screen opener makes it.
#include "Classes/Browsing/ImageImportViewControllerDelegate.h"
#include "Classes/Browsing/InLineEditViewController.h"
#include "Classes/Browsing/ListCell.h"
#include "Classes/Browsing/SafeMediaViewController.h"
#include "Classes/Browsing/ThumbnailModalTransitionViewController.h"
#include "Classes/LayeredNavigationController/ScreenOpener.h"
#include "Classes/Model/MediaFile.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "External/libraries/UIKit/UI Categories/UIView+Extension.h"
#include "Platform/UIKit/Button.h"

// A chooser reports to the screen through a small object of its own, so the screen's own
// interface stays as it is; the object also keeps what the screen gave the chooser to fly from.
class SafeMediaViewController::ThumbnailImportDelegate : public ImageImportViewControllerDelegate {
public:
    ThumbnailImportDelegate(std::weak_ptr<SafeMediaViewController> screen, ui::View::Ptr button,
                            std::weak_ptr<TBFramedImageView> framed)
        : screen_(std::move(screen)), button_(std::move(button)), framed_(std::move(framed)) {}
    void imageImport(ImageImportViewController&, const gfx::Image::Ptr&) override { ended(); }
    void imageImportDidCancel(ImageImportViewController&) override { ended(); }

    std::weak_ptr<ui::ViewController> chooser;
    const ui::View::Ptr& button() const { return button_; }
    std::shared_ptr<TBFramedImageView> framedView() const { return framed_.lock(); }

private:
    void ended() {
        if (auto screen = screen_.lock()) screen->endImageImport(*this);
    }

    std::weak_ptr<SafeMediaViewController> screen_;
    ui::View::Ptr button_;
    std::weak_ptr<TBFramedImageView> framed_;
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
    auto opener = ScreenOpener::shared();
    if (!opener) {
        supressClosingInlineEdit_ = false;
        return;
    }
    auto framed = std::dynamic_pointer_cast<TBFramedImageView>(thumbnailView);
    if (thumbnailView) thumbnailView->setBackgroundColor(gfx::Color::clear());
    const bool wantFrameImage = !(presentation().listViewController() && !DeviceType::isiPadUI());

    auto reports = std::make_shared<ThumbnailImportDelegate>(sharedSelf<SafeMediaViewController>(), button, framed);
    auto chooser = opener->thumbnailChooser(item, reports, framed, wantFrameImage, button);
    if (!chooser) {
        supressClosingInlineEdit_ = false;
        return;
    }
    reports->chooser = chooser;
    thumbnailImportDelegate_ = reports;
    thumbnailViewController_ = chooser;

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

void SafeMediaViewController::endImageImport(const ThumbnailImportDelegate& chooser) {
    auto shown = thumbnailViewController_;
    if (!shown || shown != chooser.chooser.lock()) return;
    if (auto source = chooser.framedView()) source->setAlpha(1.0);
    auto button = chooser.button();
    auto transition = thumbnailModalTransitionViewController_;
    std::weak_ptr<SafeMediaViewController> weak = sharedSelf<SafeMediaViewController>();
    auto finish = [weak, shown, button] {
        auto self = weak.lock();
        if (!self) return;
        self->thumbnailModalTransitionViewController_.reset();
        self->supressClosingInlineEdit_ = false;
        if (self->inLineEditViewController_) self->inLineEditViewController_->setSupressHideOnKeyboard(false);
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
