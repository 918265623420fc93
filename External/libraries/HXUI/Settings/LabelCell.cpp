#include "External/libraries/HXUI/Settings/LabelCell.h"

#include "Platform/UIKit/ActivityIndicatorView.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Switch.h"
#include "Platform/UIKit/TextField.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(LabelCell, "LabelCell", ui::TableViewCell, c) {
    c.factory();
    c.setter("setLabelColor:", &LabelCell::setLabelColor);
    c.setter("setLabelShadowColor:", &LabelCell::setLabelShadowColor);
    c.setter("setLabelShadowOffset:", &LabelCell::setLabelShadowOffset);
    c.setter("setLabelFont:", &LabelCell::setLabelFont);
    c.setter("setContentLabelColor:", &LabelCell::setContentLabelColor);
    c.setter("setContentLabelFont:", &LabelCell::setContentLabelFont);
    c.setter("setContentShadowColor:", &LabelCell::setContentShadowColor);
    c.setter("setContentShadowOffset:", &LabelCell::setContentShadowOffset);
    c.setter("setBackgroundImage:", &LabelCell::setBackgroundImage);
    c.setter("setViewPaddingTop:", &LabelCell::setViewPaddingTop);
}

using ui::Rect;

LabelCell::LabelCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)), defaultLabelFont_(gfx::Font::boldSystemFont(17)) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    labelView_ = std::make_shared<ui::Label>(Rect());
    labelView_->setBackgroundColor(gfx::Color::clear());
    labelView_->setOpaque(false);
    labelView_->setTextColor(gfx::Color::black());
    labelView_->setHighlightedTextColor(gfx::Color(1, 1, 1));
    labelView_->setFont(defaultLabelFont_);
    labelView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleLeftMargin);
    contentView()->addSubview(labelView_);
    // The icon is scaled to fit its frame.
    imageView()->setContentMode(ui::ViewContentMode::ScaleAspectFit);
}

LabelCell::~LabelCell() = default;

void LabelCell::setView(const ui::View::Ptr& view) {
    if (view_ && view_ != view) view_->removeFromSuperview();
    view_ = view;
    if (view_) {
        // A switch has the platform's one size; other views follow the row's width.
        if (!std::dynamic_pointer_cast<ui::Switch>(view_))
            view_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleRightMargin);
        contentView()->insertSubviewAtIndex(view_, 0);
    }
    setNeedsLayout();
}

void LabelCell::setViewPaddingTop(double padding) {
    viewPaddingTop_ = padding;
    setNeedsLayout();
}

void LabelCell::setIconSize(ui::Size size) {
    iconSize_ = size;
    setNeedsLayout();
}

void LabelCell::setLabelEdgeInset(const gfx::EdgeInsets& insets) {
    labelEdgeInset_ = insets;
    setNeedsLayout();
}

void LabelCell::setBackgroundImage(gfx::Image::Ptr image) {
    backgroundImage_ = std::move(image);
    if (!backgroundImage_) return;
    auto imageView = std::dynamic_pointer_cast<ui::ImageView>(backgroundView());
    if (!imageView) {
        imageView = std::make_shared<ui::ImageView>(bounds());
        imageView->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
        setBackgroundView(imageView);
    }
    const ui::Size s = backgroundImage_->size();
    imageView->setImage(backgroundImage_->stretchable(int(s.width / 2), int(s.height / 2)));
}

std::shared_ptr<ui::Label> LabelCell::contentLabel() const {
    return std::dynamic_pointer_cast<ui::Label>(view_);
}

void LabelCell::setLabelColor(gfx::Color color) {
    labelView_->setTextColor(rowLabelColor_.value_or(color));
}

void LabelCell::setRowLabelColor(std::optional<gfx::Color> color) {
    rowLabelColor_ = color;
    if (color) labelView_->setTextColor(*color);
}

void LabelCell::setLabelShadowColor(std::optional<gfx::Color> color) {
    labelView_->setShadowColor(color);
}

void LabelCell::setLabelShadowOffset(ui::Size offset) {
    labelView_->setShadowOffset(offset);
}

void LabelCell::setLabelFont(gfx::Font::Ptr font) {
    if (!font) return;
    labelView_->setFont(font);
    defaultLabelFont_ = std::move(font);
}

void LabelCell::setContentLabelColor(gfx::Color color) {
    if (auto label = contentLabel()) label->setTextColor(color);
}

void LabelCell::setContentLabelFont(gfx::Font::Ptr font) {
    if (auto label = contentLabel(); label && font) label->setFont(std::move(font));
}

void LabelCell::setContentShadowColor(std::optional<gfx::Color> color) {
    if (auto label = contentLabel()) label->setShadowColor(color);
}

void LabelCell::setContentShadowOffset(ui::Size offset) {
    if (auto label = contentLabel()) label->setShadowOffset(offset);
}

void LabelCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double H = bounds().height();
    const Rect content = contentView()->bounds();
    const double xc = content.x(), Wc = content.width(), Hc = content.height();

    // The icon: a square the row's height less 5 all round, or the size asked for, centred.
    double margin = 0, iconWidth = 0;
    auto icon = imageView();
    if (icon->image()) {
        Rect frame;
        if (iconSize_.width > 0) {
            margin = std::floor(H / 2 - iconSize_.height / 2);
            frame = Rect(margin, margin, iconSize_.width, iconSize_.height);
        } else {
            margin = 5;
            frame = Rect(5, 5, H - 10, H - 10);
        }
        icon->setFrame(frame);
        iconWidth = frame.width();
    } else {
        icon->setFrame(Rect());
    }

    double x = labelEdgeInset_.left + 8;
    if (icon->image()) x += margin + iconWidth;
    labelView_->setFrame(Rect(x + xc, 12, Wc, 20));

    if (!view_) return;
    // Page dots are known by class name: the platform's page control, when one is made.
    if (view_->isKindOfClass("UIPageControl")) {
        Rect f = view_->frame();
        view_->setFrame(Rect(f.x(), f.y(), 160, f.height()));
    } else if (auto spinner = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(view_)) {
        spinner->setFrame(Rect(0, 0, 40, 21));
        spinner->sizeToFit();
    }
    const Rect f = view_->frame();
    const double vw = f.width(), vh = f.height();
    double y, height;
    if (std::dynamic_pointer_cast<ui::TextField>(view_) || std::dynamic_pointer_cast<ui::ActivityIndicatorView>(view_)) {
        y = Hc / 2 - vh / 2;
        height = vh;
    } else {
        y = std::round((Hc - vh) / 2);
        height = H - 2;
    }
    view_->setFrame(Rect(Wc - vw - 8, y + viewPaddingTop_, vw, height - viewPaddingTop_));
}
