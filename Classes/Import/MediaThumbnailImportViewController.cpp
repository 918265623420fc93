#include "Classes/Import/MediaThumbnailImportViewController.h"

#include "Classes/Model/MediaFile.h"

#include <algorithm>

FND_DEFINE_CLASS(MediaThumbnailImportViewController, "MediaThumbnailImportViewController", ImageImportViewController,
                 c) {}

std::shared_ptr<MediaThumbnailImportViewController> MediaThumbnailImportViewController::make(const Sources& sources) {
    auto chooser = std::make_shared<MediaThumbnailImportViewController>();
    chooser->initWithViewControllers(sources);
    return chooser;
}

MediaThumbnailImportViewController::MediaThumbnailImportViewController() = default;

MediaThumbnailImportViewController::~MediaThumbnailImportViewController() {
    // A chooser dropped while on screen must not leave the extractor open.
    useFrameExtractor(false);
}

void MediaThumbnailImportViewController::useFrameExtractor(bool use) {
    if (!mediaFile_ || extractorOpen_ == use) return;
    extractorOpen_ = use;
    mediaFile_->setUseCommonFFPreview(use);
}

void MediaThumbnailImportViewController::updateHeaderForMedia() {
    view();
    layOutHeader();
    const auto& header = headerView();
    setSelectedImage(mediaFile_ ? mediaFile_->getThumbnailImage() : nullptr);
    removed_ = false;
    header->setImage(selectedImage());

    if (auto source = sourceFramedImageView()) {
        const double H = header->bounds().height();
        const gfx::Rect S = source->frame();
        const auto& imageView = header->imageView();
        gfx::Rect frame = imageView->frame();
        frame.size = S.size;
        imageView->setFrame(frame);
        imageView->setContentInset(source->contentInset());
        imageView->setContentMode(source->contentMode());
        imageView->setFrameContentMode(source->frameContentMode());
        imageView->setContentRect(source->contentRect());
        imageView->setFrameImage(wantFrameImage_ ? source->frameImage() : nullptr);
        const double scale = S.height() > 0 ? std::min(H - 10, S.height()) / S.height() : 1;
        header->thumbContainer()->setTransform(gfx::AffineTransform::makeScale(scale, scale));
        header->setNeedsLayout();
        header->layoutIfNeeded();
    }
    if (mediaFile_) {
        header->setTitle(mediaFile_->name().value_or(""));
        header->setSubTitle1(mediaFile_->formattedParentPath());
        header->setSubTitle2(mediaFile_->formattedSize());
    }
    header->setAccessoryType(mediaFile_ && mediaFile_->hasCustomThumbnail() ? ImageImportHeaderView::kAccessoryRemove
                                                                            : ImageImportHeaderView::kAccessoryNone);
    // The badge shows only once the zoom has ended.
    header->imageAccessoryButton()->layer()->removeAllAnimations();
    header->imageAccessoryButton()->setAlpha(0);
}

void MediaThumbnailImportViewController::imageImageSourceDidPickImage(const gfx::Image::Ptr& image) {
    if (!image) return;
    ImageImportViewController::imageImageSourceDidPickImage(image);
    removed_ = false;
}

void MediaThumbnailImportViewController::imageImportHeaderDidSelectAccessory(ImageImportHeaderView& header) {
    header.setAccessoryType(ImageImportHeaderView::kAccessoryNone);
    header.setImage(mediaFile_ ? mediaFile_->getOriginalThumbnailImage() : nullptr);
    setSelectedImage(nullptr);
    removed_ = true;
}

void MediaThumbnailImportViewController::done() {
    auto keep = sharedSelf<MediaThumbnailImportViewController>();
    if (mediaFile_) {
        if (selectedImage())
            mediaFile_->setCustomThumbnailImage(selectedImage());
        else if (removed_)
            mediaFile_->clearCustomThumbnailImage();
    }
    ImageImportViewController::done();
}

void MediaThumbnailImportViewController::cancel() {
    auto keep = sharedSelf<MediaThumbnailImportViewController>();
    // The zoom back shows what the item keeps.
    if (headerView()) headerView()->setImage(mediaFile_ ? mediaFile_->getThumbnailImage() : nullptr);
    ImageImportViewController::cancel();
}

void MediaThumbnailImportViewController::viewWillAppear(bool animated) {
    ImageImportViewController::viewWillAppear(animated);
    updateHeaderForMedia();
    for (const auto& source : sourceControllers())
        if (auto wants = std::dynamic_pointer_cast<MediaThumbnailImportViewControllerSource>(source->rootViewController()))
            wants->setMediaFile(mediaFile_);
    useFrameExtractor(true);
}

void MediaThumbnailImportViewController::viewWillDisappear(bool animated) {
    ImageImportViewController::viewWillDisappear(animated);
    useFrameExtractor(false);
}

ui::View::Ptr MediaThumbnailImportViewController::targetViewForThumbnailModalTransitionViewController(
    ThumbnailModalTransitionViewController&) {
    updateHeaderForMedia();
    return headerView()->imageView();
}

void MediaThumbnailImportViewController::thumbnailModalTransitionViewControllerDidShow(
    ThumbnailModalTransitionViewController&) {
    if (!mediaFile_ || !mediaFile_->hasCustomThumbnail()) return;
    auto badge = headerView()->imageAccessoryButton();
    ui::View::animateWithDuration(0.2, [&] { badge->setAlpha(1); });
}
