#include "Classes/Browsing/ListCell.h"

#include "Classes/Browsing/DisclosureView.h"
#include "Classes/Browsing/ListTaggedView.h"
#include "Classes/Browsing/MediaBadgeView.h"
#include "Classes/Browsing/WatchedIndicatorView.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/ProgressView.h"
#include "Platform/UIKit/TextField.h"

#include <algorithm>

FND_DEFINE_CLASS(ListCell, "ListCell", HXTableViewCell, c) {
    c.setter("setTaggingViewWidth:", &ListCell::setTaggingViewWidth);
    c.setter("setThumbnailRect:", &ListCell::setThumbnailRect);
    c.setter("setTextLabelPadding:", &ListCell::setTextLabelPadding);
    c.setter("setDetailPadding:", &ListCell::setDetailPadding);
    c.setter("setAccessoryPadding:", &ListCell::setAccessoryPadding);
    c.setter("setProgressPadding:", &ListCell::setProgressPadding);
    c.setter("setTextLabelTextAttributes:", &ListCell::setTextLabelTextAttributes);
    c.setter("setDetailLabelTextAttributes:", &ListCell::setDetailLabelTextAttributes);
    c.setter("setDetailTwoLabelTextAttributes:", &ListCell::setDetailTwoLabelTextAttributes);
    c.setter("setDetailThreeLabelTextAttributes:", &ListCell::setDetailThreeLabelTextAttributes);
}

namespace {

std::shared_ptr<ui::Label> listCellMakeLabel(double size, bool bold) {
    auto label = std::make_shared<ui::Label>();
    label->setBackgroundColor(std::nullopt);
    label->setFont(bold ? gfx::Font::boldSystemFont(size) : gfx::Font::systemFont(size));
    return label;
}

gfx::Rect integral(double x, double y, double w, double h) {
    return gfx::integral(gfx::Rect(x, y, w, h));
}

} // namespace

ListCell::ListCell(int layoutStyle, int accessoryStyle, std::string reuseIdentifier)
    : HXTableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)), layoutStyle_(layoutStyle),
      accessoryStyle_(accessoryStyle) {
    initFieldsFromStyle();
}

ListCell::~ListCell() = default;

double ListCell::preferredSizeForFile(const std::shared_ptr<File>&) {
    return 100.0;
}

void ListCell::initFieldsFromStyle() {
    thumbnailView_ = std::make_shared<TBFramedImageView>();
    titleLabel_ = listCellMakeLabel(17, true);
    if (layoutStyle_ >= 1 && layoutStyle_ <= 4) {
        detailLabel_ = listCellMakeLabel(12, false);
        detailTwoLabel_ = listCellMakeLabel(12, false);
        detailThreeLabel_ = listCellMakeLabel(12, false);
        detailLabels_ = {detailLabel_, detailTwoLabel_, detailThreeLabel_};
    }
    if (layoutStyle_ == 3 || layoutStyle_ == 4) {
        progressView_ = std::make_shared<ui::ProgressView>(ui::ProgressViewStyle::Bar);
        progressView_->setTrackTintColor(colorWithHexString("91c1f8"));
    }
    if (layoutStyle_ == 2 || layoutStyle_ == 3) watchedIndicatorView_ = std::make_shared<WatchedIndicatorView>();
    if (accessoryStyle_ == 1 || accessoryStyle_ == 2) {
        accessoryArea_ = std::make_shared<ui::View>();
        accessoryArea_->setBackgroundColor(std::nullopt);
        accessoryArea_->setUserInteractionEnabled(false);
        if (accessoryStyle_ == 2) {
            accessoryCountView_ = std::make_shared<MediaBadgeView>();
            accessoryDisclosureView_ = std::make_shared<DisclosureView>();
        }
        accessoryImageView_ = std::make_shared<ui::ImageView>();
    }
    const auto& content = contentView();
    content->addSubview(titleLabel_);
    for (const auto& label : detailLabels_)
        content->addSubview(label);
    if (progressView_) content->addSubview(progressView_);
    if (watchedIndicatorView_) content->addSubview(watchedIndicatorView_);
    if (accessoryArea_) {
        if (accessoryCountView_) accessoryArea_->addSubview(accessoryCountView_);
        if (accessoryDisclosureView_) accessoryArea_->addSubview(accessoryDisclosureView_);
        accessoryArea_->addSubview(accessoryImageView_);
        setAccessoryView(accessoryArea_);
    }
    content->addSubview(thumbnailView_);
}

// Geometry ------------------------------------------------------------------------------------------

void ListCell::setTaggingViewWidth(double width) {
    taggingViewWidth_ = width;
    if (indentationLevel() == 0) setIndentationWidth(width);
    setNeedsLayout();
}

void ListCell::setThumbnailRect(const gfx::Rect& rect) {
    thumbnailRect_ = rect;
    setNeedsLayout();
}

void ListCell::setTextLabelPadding(const gfx::EdgeInsets& padding) {
    textLabelPadding_ = padding;
    setNeedsLayout();
}

void ListCell::setDetailPadding(const gfx::EdgeInsets& padding) {
    detailPadding_ = padding;
    setNeedsLayout();
}

void ListCell::setAccessoryPadding(const gfx::EdgeInsets& padding) {
    accessoryPadding_ = padding;
    setNeedsLayout();
}

void ListCell::setProgressPadding(const gfx::EdgeInsets& padding) {
    progressPadding_ = padding;
    setNeedsLayout();
}

void ListCell::setTextLabelTextAttributes(std::shared_ptr<const HXTextAttributes> a) {
    if (a) HXTheme::applyTextAttributes(*a, *titleLabel_);
}

void ListCell::setDetailLabelTextAttributes(std::shared_ptr<const HXTextAttributes> a) {
    if (a && detailLabel_) HXTheme::applyTextAttributes(*a, *detailLabel_);
}

void ListCell::setDetailTwoLabelTextAttributes(std::shared_ptr<const HXTextAttributes> a) {
    if (a && detailTwoLabel_) HXTheme::applyTextAttributes(*a, *detailTwoLabel_);
}

void ListCell::setDetailThreeLabelTextAttributes(std::shared_ptr<const HXTextAttributes> a) {
    if (a && detailThreeLabel_) HXTheme::applyTextAttributes(*a, *detailThreeLabel_);
}

// Layout --------------------------------------------------------------------------------------------

void ListCell::checkDetailLabels() {
    for (const auto& label : detailLabels_) {
        if (label->text().empty())
            label->removeFromSuperview();
        else if (!label->superview())
            contentView()->addSubview(label);
    }
}

void ListCell::checkAccessories() {
    if (!accessoryImageView_) return;
    if (!accessoryImageView_->image())
        accessoryImageView_->removeFromSuperview();
    else if (!accessoryImageView_->superview())
        accessoryArea_->addSubview(accessoryImageView_);
}

double ListCell::layoutAccessories(bool final, gfx::Size size) {
    if (!accessoryArea_) return 0;
    const double L = accessoryPadding_.left, R = accessoryPadding_.right;
    // Right to left: the arrow, the badge, the status picture.
    std::vector<ui::View*> views;
    if (accessoryDisclosureView_) views.push_back(accessoryDisclosureView_.get());
    if (accessoryCountView_) views.push_back(accessoryCountView_.get());
    views.push_back(accessoryImageView_.get());
    if (accessoryDisclosureView_) accessoryDisclosureView_->sizeToFit();
    if (accessoryCountView_) {
        if (HXAppearance::isEnabled())
            HXAppearance::applyContainedInTo(*accessoryCountView_, accessoryCountView_->superview().get());
        accessoryCountView_->sizeToFit();
    }
    if (accessoryImageView_->image())
        accessoryImageView_->sizeToFit();
    else
        accessoryImageView_->setFrame({});
    double S = R;
    for (ui::View* v : views)
        if (v->bounds().width() > 0) S += L + v->bounds().width();
    const double width = R + (S - L);
    double x = S - L;
    for (ui::View* v : views) {
        const gfx::Size s = v->bounds().size;
        if (s.width <= 0) continue;
        x -= s.width;
        v->setFrame(integral(x, (size.height - s.height) * 0.5, s.width, s.height));
        x -= L;
    }
    if (!final) accessoryArea_->setFrame(integral(0, 0, width, size.height));
    return width;
}

void ListCell::layoutSubviews() {
    checkDetailLabels();
    checkAccessories();
    const gfx::Size before = contentView()->bounds().size;
    layoutAccessories(false, before);
    HXTableViewCell::layoutSubviews();
    layoutAccessories(true, before);
    const double W = contentView()->bounds().width(), H = contentView()->bounds().height();

    double x0 = contentView()->bounds().x() + indentationWidth() * indentationLevel();
    if (isEditing() && !showingDeleteConfirmation()) x0 += 10.0 + (taggingViewWidth_ - 42.0);
    if (thumbnailView_->image()) thumbnailView_->setFrame(gfx::offset(thumbnailRect_, x0, 0));
    const double tx = thumbnailView_->frame().maxX();

    const auto titleFont = titleLabel_->font();
    if (layoutStyle_ == 0) {
        const gfx::Size t = titleFont ? gfx::measureText(titleLabel_->text(), *titleFont) : gfx::Size{};
        const gfx::Rect slot = integral(tx, (H - t.height) * 0.5, std::min(t.width, W - tx) + 10.0, t.height);
        titleLabel_->setFrame(gfx::inset(slot, textLabelPadding_));
    } else {
        const double TW = W - tx;
        double C = 0;
        for (const auto& label : detailLabels_)
            if (!label->text().empty() && label->font()) C = std::max(C, label->font()->lineHeight());
        double A = 0;
        if (progressView_) {
            progressView_->setFrame(gfx::Rect(0, 0, TW, 1.0));
            progressView_->sizeToFit();
            A = progressPadding_.top + progressView_->bounds().height() + progressPadding_.bottom;
        }
        double T = titleFont ? titleFont->lineHeight() : 0;
        if (titleLabel_->numberOfLines() >= 2 && titleFont)
            T = gfx::measureText(titleLabel_->text(), *titleFont, {TW, T * titleLabel_->numberOfLines()}).height;
        const double y0 = (H - (A + C + T)) * 0.5;
        titleLabel_->setFrame(gfx::inset(integral(tx, y0, TW, T), textLabelPadding_));
        double y = y0 + T;
        const gfx::Rect title = titleLabel_->frame();
        if (progressView_) {
            const double h = progressView_->bounds().height();
            progressView_->setFrame(integral(title.x() + progressPadding_.left, y + progressPadding_.top,
                                             TW - progressPadding_.right, h));
            y += progressPadding_.top + h + progressPadding_.bottom;
        }
        double x = title.x() + detailPadding_.left;
        const double lineTop = y + detailPadding_.top;
        if (watchedIndicatorView_) {
            watchedIndicatorView_->layoutNow();
            const auto image = watchedIndicatorView_->image();
            const gfx::Size s = image ? image->size() : gfx::Size{};
            watchedIndicatorView_->setFrame(integral(x, lineTop + (C - s.height) * 0.5, s.width, s.height));
            const double w = watchedIndicatorView_->frame().width();
            x += w;
            if (w > 0) x += detailPadding_.right;
        }
        for (const auto& label : detailLabels_) {
            if (label->text().empty()) continue;
            const double textWidth = label->font() ? gfx::measureText(label->text(), *label->font()).width : 0;
            label->setFrame(integral(x, lineTop, std::min(textWidth, TW), C));
            x += detailPadding_.right + label->frame().width();
        }
    }
    if (thumbnailViewButton_) thumbnailViewButton_->setFrame(thumbnailView_->bounds());
    if (isEditing()) {
        layoutTaggedImage();
        layoutTextEdit();
    }
}

// Editing and tagging -----------------------------------------------------------------------------

void ListCell::setEditing(bool editing, bool animated) {
    if (editing == isEditing()) return;
    if (editing) createTaggedView();
    HXTableViewCell::setEditing(editing, animated);
    std::weak_ptr<ListCell> weak = sharedSelf<ListCell>();
    ui::View::animateWithDuration(
        animated ? kEditingAnimationDuration : 0, [this] { layoutTaggedImage(); },
        [weak, editing](bool) {
            auto self = weak.lock();
            if (!self || self->isEditing() != editing) return;
            if (!editing) {
                self->tagged_ = kNotTagged;
                self->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
                self->setThumbnailViewButton(nullptr);
                return;
            }
            self->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            if (self->thumbnailSelectsWhenEditing_) return;
            auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
            button->addTarget(fnd::TargetAction(self, "thumbnailViewButtonButtonSelected:",
                                                &ListCell::thumbnailViewButtonSelected),
                              ui::ControlEventTouchUpInside);
            self->setThumbnailViewButton(button);
        });
}

void ListCell::createTaggedView() {
    if (taggedView_) return;
    const double h = bounds().height();
    taggedView_ = std::make_shared<ListTaggedView>(gfx::Rect(-taggingViewWidth_, 0, taggingViewWidth_, h));
    taggedView_->setAlpha(0);
    addSubview(taggedView_);
    createTaggingButton();
}

void ListCell::createTaggingButton() {
    tagButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    tagButton_->setBackgroundColor(std::nullopt);
    if (auto self = sharedSelf<ListCell>())
        tagButton_->addTarget(fnd::TargetAction(self, "taggedViewTapped", &ListCell::taggedViewTapped),
                              ui::ControlEventTouchUpInside);
    addSubview(tagButton_);
}

void ListCell::layoutTaggedImage() {
    if (tagged_ != kNotTagged && !taggedView_) createTaggedView();
    if (!taggedView_) return;
    taggedView_->setIsOn(tagged_);
    taggedView_->setIsTaggable(canTag_);
    const double w = taggingViewWidth_, h = bounds().height();
    if (!isEditing() || showingDeleteConfirmation()) {
        taggedView_->setFrame(gfx::Rect(-w, 0, w, h));
        taggedView_->setAlpha(0);
    } else {
        taggedView_->setFrame(gfx::Rect(0, 0, w, h));
        taggedView_->setAlpha(1.0);
    }
    if (tagButton_) tagButton_->setFrame(taggedView_->frame());
}

void ListCell::setTagged(int tagged, bool animated) {
    if (tagged == tagged_) return;
    tagged_ = tagged;
    if (tagged != kNotTagged) createTaggedView();
    if (animated) {
        ui::View::beginAnimations();
        layoutTaggedImage();
        ui::View::commitAnimations();
    } else {
        layoutTaggedImage();
    }
}

void ListCell::taggedViewTapped() {
    if (auto d = delegate()) d->listCellWasTagged(*this);
}

void ListCell::thumbnailViewButtonSelected() {
    if (auto d = delegate()) d->listCellSelectedThumbnail(*this);
}

void ListCell::setThumbnailViewButton(std::shared_ptr<ui::Button> button) {
    if (thumbnailViewButton_) thumbnailViewButton_->removeFromSuperview();
    thumbnailViewButton_ = std::move(button);
    if (thumbnailViewButton_) thumbnailView_->addSubview(thumbnailViewButton_);
    setNeedsLayout();
}

void ListCell::setSelected(bool selected, bool animated) {
    // Rows are not highlighted while they are being tagged.
    if (isEditing()) return;
    HXTableViewCell::setSelected(selected, animated);
}

// Text editing --------------------------------------------------------------------------------------

void ListCell::setTextEditing(bool on, bool animated, std::weak_ptr<ui::TextFieldDelegate> delegate) {
    double titleAlpha;
    if (on && !isTextEditing_) {
        textEdit_ = std::make_shared<ui::TextField>();
        textEdit_->setDelegate(std::move(delegate));
        textEdit_->setAlpha(0);
        textEdit_->setClearButtonMode(ui::TextFieldViewMode::Always);
        textEdit_->setReturnKeyType(ui::ReturnKeyType::Done);
        textEdit_->setBorderStyle(ui::TextBorderStyle::None);
        textEdit_->setAutocorrectionType(ui::TextAutocorrectionType::No);
        textEdit_->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
        textEdit_->setText(titleLabel_->text());
        textEdit_->setFont(titleLabel_->font());
        textEdit_->setTextColor(titleLabel_->textColor());
        contentView()->addSubview(textEdit_);
        layoutTextEdit();
        titleAlpha = 0;
    } else if (!on && isTextEditing_) {
        if (textEdit_) textEdit_->setDelegate({});
        titleAlpha = 1.0;
    } else {
        return;
    }
    isTextEditing_ = on;
    auto field = textEdit_;
    ui::View::animateWithDuration(
        animated ? kTextEditingAnimationDuration : 0,
        [&] {
            titleLabel_->setAlpha(titleAlpha);
            if (field) field->setAlpha(titleAlpha == 0 ? 1.0 : 0);
        },
        [weak = std::weak_ptr<ListCell>(sharedSelf<ListCell>()), on, field](bool) {
            auto self = weak.lock();
            if (on || !self || !field) return;
            field->removeFromSuperview();
            if (self->textEdit_ == field && !self->isTextEditing_) self->textEdit_.reset();
        });
}

void ListCell::layoutTextEdit() {
    if (!textEdit_) return;
    const gfx::Rect title = titleLabel_->frame();
    const double e = textEdit_->borderStyle() == ui::TextBorderStyle::RoundedRect ? 7.0 : 0;
    const double W = contentView()->bounds().width();
    const double p = isEditing() ? accessoryPadding_.right : accessoryPadding_.left;
    textEdit_->setFrame(gfx::Rect(title.x() - e, title.y() - 5.0, W - p - title.x() - e, title.height() + 10.0));
}
