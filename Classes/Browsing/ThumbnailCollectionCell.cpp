#include "Classes/Browsing/ThumbnailCollectionCell.h"

#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/ImageContext.h"
#include "Platform/Graphics/Layer.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"

#include <cmath>

FND_DEFINE_CLASS(ThumbnailCollectionCell, "ThumbnailCollectionCell", CollectionCell, c) {}

ThumbnailCollectionCell::ThumbnailCollectionCell(gfx::Rect frame) : CollectionCell(frame) {
    initDefaults();
    setLayoutStyle(kLayoutStyle);
}

void ThumbnailCollectionCell::initDefaults() {
    setTextLabelPadding({-6.0, 4.0, 4.0, -10.0});
}

void ThumbnailCollectionCell::initFieldsFromStyle() {
    CollectionCell::initFieldsFromStyle();
    labelBackgroundView_ = std::make_shared<ui::View>();
    labelBackgroundView_->setBackgroundColor(gfx::Color(0, 0, 0));
    labelBackgroundView_->setAlpha(0.35);
    contentView()->addSubview(labelBackgroundView_);
    if (const auto& label = textLabel()) {
        label->setNumberOfLines(2);
        label->setTextColor(gfx::Color(1, 1, 1));
        label->setTextAlignment(ui::TextAlignment::Right);
        label->setFont(gfx::Font::boldSystemFont(11.0));
    }
    tintView_ = std::make_shared<ui::View>();
    tintView_->setBackgroundColor(gfx::Color(0, 0, 0));
    tintView_->setAlpha(0);
    contentView()->addSubview(tintView_);
    // Outside the content view, so that the reflection does not reflect itself.
    reflectionView_ = std::make_shared<ui::ImageView>();
    addSubview(reflectionView_);
}

void ThumbnailCollectionCell::setAlpha(double alpha) {
    if (tintView_) tintView_->setAlpha(1.0 - alpha);
}

void ThumbnailCollectionCell::applyLayoutAttributes(const ui::CollectionViewLayoutAttributes& attributes) {
    CollectionCell::applyLayoutAttributes(attributes);
    ui::View::setAlpha(1.0);
    setAlpha(attributes.alpha());
}

void ThumbnailCollectionCell::layoutSubviews() {
    setBackgroundColor(gfx::Color::clear());
    const gfx::Rect bounds = this->bounds();
    const auto& thumbnail = thumbnailView();
    if (thumbnail) thumbnail->setFrame(bounds);
    const double thumbWidth = thumbnail ? thumbnail->frame().width() : bounds.width();
    const double H = bounds.height();
    if (const auto& label = textLabel()) {
        const gfx::EdgeInsets p = textLabelPadding();
        double th = 0;
        if (label->font()) {
            const double lines = std::max(1, label->numberOfLines());
            th = gfx::measureText(label->text(), *label->font(),
                                  {thumbWidth - p.right - p.left, label->font()->lineHeight() * lines})
                     .height;
        }
        label->setFrame({p.left, H + p.top - th, thumbWidth + p.right, th + p.bottom});
        const double bandTop = label->frame().y() - 3.0;
        if (labelBackgroundView_) labelBackgroundView_->setFrame({0, bandTop, thumbWidth, H - bandTop});
        contentView()->bringSubviewToFront(label);
    }
    if (tintView_) {
        tintView_->setFrame(bounds);
        contentView()->bringSubviewToFront(tintView_);
    }
}

void ThumbnailCollectionCell::updateReflection() {
    if (!reflectionView_) return;
    const auto& content = contentView();
    // The snapshot draws the views where they stand: settle their layout first.
    layoutIfNeeded();
    content->layoutIfNeeded();
    const gfx::Rect frame = content->frame();
    const double w = content->bounds().width();
    const double h = content->bounds().height();
    const double r = kReflectionShare * h;
    if (w > 0 && r > 0) {
        const double scale = gfx::Image::screenScale();
        // The fade: opaque under the cell's foot, gone at the reflection's far edge.
        auto maskContext = gfx::Context::makeImage({w, r}, true, scale);
        auto imageContext = gfx::Context::makeImage({w, r}, false, scale);
        if (maskContext && imageContext) {
            maskContext->drawLinearGradient(gfx::Gradient::make({gfx::Color(1, 1, 1), gfx::Color(0, 0, 0)}), {0, 0},
                                            {0, r}, false, true);
            auto mask = gfx::finishImageContextBitmap(maskContext);
            imageContext->scaleBy(1, -1);
            imageContext->translate(0, -h);
            if (mask) imageContext->clipToMask({0, h - r, w, r}, *mask);
            content->layer()->renderInContext(*imageContext);
            reflectionView_->setImage(gfx::finishImageContext(imageContext));
        }
    } else {
        reflectionView_->setImage(nullptr);
    }
    reflectionView_->setAlpha(kReflectionAlpha);
    reflectionView_->setTransform(gfx::AffineTransform::identity());
    reflectionView_->setFrame({frame.x(), frame.y() + frame.height() + 1, frame.width(), r});
}
