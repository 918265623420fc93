#include "Classes/Browsing/CollectionCell.h"

#include "Classes/Browsing/CollectionTaggedView.h"
#include "Classes/Browsing/MediaBadgeView.h"
#include "Classes/Browsing/WatchedIndicatorView.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "External/libraries/UIKit/UI Categories/UIView+Extension.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/CircularProgressView.h"
#include "Platform/UIKit/Label.h"

#include <cmath>
#include <iostream>

FND_DEFINE_CLASS(CollectionCell, "CollectionCell", ui::CollectionViewCell, c) {
    c.setter("setThumbnailRect:", &CollectionCell::setThumbnailRect);
    c.setter("setTextLabelPadding:", &CollectionCell::setTextLabelPadding);
    c.setter("setDetailLabelPadding:", &CollectionCell::setDetailLabelPadding);
    c.setter("setDetailPadding:", &CollectionCell::setDetailPadding);
    c.setter("setBadgePadding:", &CollectionCell::setBadgePadding);
    c.setter("setTextLabelTextAttributes:", &CollectionCell::setTextLabelTextAttributes);
    c.setter("setDetailLabelTextAttributes:", &CollectionCell::setDetailLabelTextAttributes);
}

namespace {

std::shared_ptr<ui::Label> makeLabel() {
    auto label = std::make_shared<ui::Label>();
    label->setBackgroundColor(std::nullopt);
    label->setTextColor(gfx::Color(0, 0, 0));
    label->setFont(gfx::Font::boldSystemFont(12));
    return label;
}

} // namespace

CollectionCell::CollectionCell(gfx::Rect frame) : CollectionViewCell(frame) {}

CollectionCell::~CollectionCell() = default;

fnd::Size CollectionCell::preferredSizeForFile(const std::shared_ptr<File>&) {
    return {102.0, 114.0};
}

void CollectionCell::setLayoutStyle(int style) {
    layoutStyle_ = style;
    if (setUp_) return;
    initFieldsFromStyle();
    setUp_ = true;
}

void CollectionCell::initFieldsFromStyle() {
    const int s = layoutStyle_;
    if (s >= 2 && s <= 6) textLabel_ = makeLabel();
    if (s >= 3 && s <= 6) detailLabel_ = makeLabel();
    const auto& content = contentView();
    if (textLabel_) content->addSubview(textLabel_);
    if (detailLabel_) content->addSubview(detailLabel_);
    initThumbnailView();
    if (s == 4 || s == 5) {
        watchedIndicatorView_ = std::make_shared<WatchedIndicatorView>();
        content->addSubview(watchedIndicatorView_);
    }
    if (s == 1 || s == 5 || s == 6) {
        progressView_ = std::make_shared<ui::CircularProgressView>();
        content->addSubview(progressView_);
    }
    accessoryImageView_ = std::make_shared<ui::ImageView>();
    content->addSubview(accessoryImageView_);
}

void CollectionCell::initThumbnailView() {
    if (thumbnailView_) {
        std::cout << "ALREADY HAVE THUMBNAIL VIEW" << std::flush;
        return;
    }
    thumbnailView_ = std::make_shared<TBFramedImageView>();
    contentView()->addSubview(thumbnailView_);
}

void CollectionCell::setThumbnailRect(const gfx::Rect& rect) {
    thumbnailRect_ = rect;
    setNeedsLayout();
}

void CollectionCell::setTextLabelPadding(const gfx::EdgeInsets& padding) {
    textLabelPadding_ = padding;
    setNeedsLayout();
}

void CollectionCell::setDetailLabelPadding(const gfx::EdgeInsets& padding) {
    detailLabelPadding_ = padding;
    setNeedsLayout();
}

void CollectionCell::setDetailPadding(const gfx::EdgeInsets& padding) {
    detailPadding_ = padding;
    setNeedsLayout();
}

void CollectionCell::setBadgePadding(const gfx::EdgeInsets& padding) {
    badgePadding_ = padding;
    setNeedsLayout();
}

void CollectionCell::setTextLabelTextAttributes(std::shared_ptr<const HXTextAttributes> a) {
    if (a && textLabel_) HXTheme::applyTextAttributes(*a, *textLabel_);
}

void CollectionCell::setDetailLabelTextAttributes(std::shared_ptr<const HXTextAttributes> a) {
    if (a && detailLabel_) HXTheme::applyTextAttributes(*a, *detailLabel_);
}

// Tagging and editing -----------------------------------------------------------------------------

void CollectionCell::setIsTagged(bool tagged, bool animated) {
    if (tagged == isTagged_) return;
    isTagged_ = tagged;
    if (tagged) {
        taggedView_ = std::make_shared<CollectionTaggedView>();
        layoutTaggedView();
        taggedView_->setAlpha(0);
        contentView()->addSubview(taggedView_);
    }
    auto mark = taggedView_;
    std::weak_ptr<CollectionCell> weak = sharedSelf<CollectionCell>();
    ::animateWithDuration(
        animated ? kTagAnimationDuration : 0,
        [&] {
            if (mark) mark->setAlpha(tagged ? 1 : 0);
        },
        [weak, mark, tagged](bool) {
            if (tagged || !mark) return;
            mark->removeFromSuperview();
            // A mark made again meanwhile stays.
            if (auto self = weak.lock(); self && self->taggedView_ == mark) self->taggedView_.reset();
        },
        true);
    // Without an owner yet (a cell being made) the immediate completion could not clear the mark.
    if (!tagged && !animated && taggedView_ == mark && mark && !mark->superview()) taggedView_.reset();
}

void CollectionCell::layoutTaggedView() {
    if (!taggedView_ || !thumbnailView_) return;
    const auto& picture = thumbnailView_->thumbImageView();
    taggedView_->setFrame(picture->convertRectToView(picture->bounds(), contentView().get()));
}

void CollectionCell::setIsExternalEditing(bool editing, bool animated) {
    if (editing == isExternalEditing_) return;
    isExternalEditing_ = editing;
    const double alpha = editing ? 0 : 1;
    ui::View::animateWithDuration(animated ? kExternalEditingAnimationDuration : 0, [&] {
        if (textLabel_) textLabel_->setAlpha(alpha);
        if (detailLabel_) detailLabel_->setAlpha(alpha);
        if (watchedIndicatorView_) watchedIndicatorView_->setAlpha(alpha);
    });
}

void CollectionCell::setBadgeText(const std::optional<std::string>& text) {
    if (!text || text->empty()) {
        if (badgeView_) badgeView_->removeFromSuperview();
        badgeView_.reset();
        return;
    }
    if (!badgeView_) {
        badgeView_ = std::make_shared<MediaBadgeView>();
        addSubview(badgeView_);
    }
    badgeView_->setCountText(*text);
    setNeedsLayout();
}

void CollectionCell::prepareForReuse() {
    CollectionViewCell::prepareForReuse();
    setIsTagged(false);
}

gfx::Point CollectionCell::badgeAnchor() const {
    const gfx::Rect thumb = thumbnailView_->frame();
    const gfx::Rect picture = thumbnailView_->thumbImageView()->frame();
    return {thumb.x() + picture.x() + picture.width() + badgePadding_.left, thumb.y() + picture.y() + badgePadding_.top};
}

void CollectionCell::placeAccessory() {
    const auto image = accessoryImageView_ ? accessoryImageView_->image() : nullptr;
    if (!image) return;
    const gfx::Size s = image->size();
    const gfx::Point c = badgeAnchor();
    accessoryImageView_->setFrame(gfx::Rect(0, 0, s.width, s.height));
    accessoryImageView_->setCenter({std::round(c.x), std::round(c.y)});
}
