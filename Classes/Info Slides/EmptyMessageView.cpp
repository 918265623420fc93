#include "Classes/Info Slides/EmptyMessageView.h"

#include "Classes/Info Slides/EmptyMessageImageView.h"
#include "Classes/Info Slides/InfoSlideView.h"
#include "External/libraries/HXUI/SpinnerView.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "External/libraries/UIKit/UI Categories/UILabel+Categories.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/Text.h"

#include <cmath>

namespace {

constexpr const char* kHelpBackgroundImage = "empty-help-background.png";
constexpr double kHelpWidth = 150;
constexpr double kHelpHeight = 36;
constexpr double kHelpFadeDuration = 0.5;
constexpr double kTurnDuration = 1.0;

gfx::Rect rounded(double x, double y, double w, double h) {
    return gfx::Rect(std::round(x), std::round(y), std::round(w), std::round(h));
}

double textHeight(const ui::Label& label, gfx::Size constraint) {
    if (label.text().empty() || !label.font()) return 0;
    return gfx::measureText(label.text(), *label.font(), constraint, label.lineBreakMode()).height;
}

} // namespace

FND_DEFINE_CLASS(EmptyMessageView, "EmptyMessageView", ui::View, c) {
    c.factory();
    c.setter("setTitleColor:", &EmptyMessageView::setTitleColor);
    c.setter("setTitleFont:", &EmptyMessageView::setTitleFont);
    c.setter("setTitleShadowColor:", &EmptyMessageView::setTitleShadowColor);
    c.setter("setTitleShadowOffset:", &EmptyMessageView::setTitleShadowOffset);
    c.setter("setSubTitleColor:", &EmptyMessageView::setSubTitleColor);
    c.setter("setSubTitleFont:", &EmptyMessageView::setSubTitleFont);
    c.setter("setSubTitleShadowColor:", &EmptyMessageView::setSubTitleShadowColor);
    c.setter("setSubTitleShadowOffset:", &EmptyMessageView::setSubTitleShadowOffset);
    c.setter("setImageColor:", &EmptyMessageView::setImageColor);
    c.setter("setImageShadowColor:", &EmptyMessageView::setImageShadowColor);
    c.setter("setImageShadowOffset:", &EmptyMessageView::setImageShadowOffset);
    c.setter("setTitlePadding:", &EmptyMessageView::setTitlePadding);
    c.setter("setSubTitlePadding:", &EmptyMessageView::setSubTitlePadding);
    c.setter("setImagePosition:", &EmptyMessageView::setImagePosition);
    c.setter("setYOffset:", &EmptyMessageView::setYOffset);
}

std::shared_ptr<EmptyMessageView> EmptyMessageView::emptyMessageWithTitle(std::optional<std::string> title,
                                                                          std::optional<std::string> subTitle,
                                                                          std::optional<std::string> imageName,
                                                                          std::optional<std::string> helpFile) {
    auto view = std::make_shared<EmptyMessageView>();
    view->setTitle(std::move(title));
    view->setSubTitle(std::move(subTitle));
    view->setImageName(std::move(imageName));
    view->setHelpFile(std::move(helpFile));
    return view;
}

EmptyMessageView::EmptyMessageView(gfx::Rect frame) : View(frame) {
    const gfx::Color grey = colorWithHexString("a6a6a6").value_or(gfx::Color::white(0.65));

    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setFont(gfx::Font::boldSystemFont(20));
    titleLabel_->setBackgroundColor(gfx::Color::clear());
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_->setTextColor(grey);
    titleLabel_->setShadowColor(gfx::Color::whiteColor());
    titleLabel_->setShadowOffset(gfx::Size{0, 1});
    titleLabel_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    addSubview(titleLabel_);

    subtitleLabel_ = std::make_shared<ui::Label>();
    subtitleLabel_->setFont(gfx::Font::systemFont(16));
    subtitleLabel_->setBackgroundColor(gfx::Color::clear());
    subtitleLabel_->setTextColor(grey);
    subtitleLabel_->setShadowColor(gfx::Color::whiteColor());
    subtitleLabel_->setShadowOffset(gfx::Size{0, 1});
    subtitleLabel_->setTextAlignment(ui::TextAlignment::Center);
    subtitleLabel_->setNumberOfLines(10);
    subtitleLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    subtitleLabel_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    addSubview(subtitleLabel_);

    imageView_ = std::make_shared<EmptyMessageImageView>();
    imageView_->setColor(grey);
    imageView_->setShadowColor(gfx::Color::whiteColor());
    imageView_->setShadowOffset(gfx::Size{0, 1});
    imageView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);

    spinnerView_ = std::make_shared<SpinnerView>(std::static_pointer_cast<ui::ImageView>(imageView_));
    spinnerView_->setDuration(kTurnDuration);
    spinnerView_->setHiddenWhenStopped(false);
    spinnerView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    addSubview(spinnerView_);
}

EmptyMessageView::~EmptyMessageView() = default;

void EmptyMessageView::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    titleLabel_->setText(title_.value_or(std::string()));
    setNeedsLayout();
}

void EmptyMessageView::setSubTitle(std::optional<std::string> subTitle) {
    subTitle_ = std::move(subTitle);
    subtitleLabel_->setText(subTitle_.value_or(std::string()));
    setNeedsLayout();
}

void EmptyMessageView::setImageName(std::optional<std::string> name) {
    imageName_ = std::move(name);
    if (imageName_ && !imageName_->empty()) {
        imageView_->setImage(gfx::Image::named(*imageName_));
        imageView_->setNeedsDisplay();
    }
    setNeedsLayout();
}

void EmptyMessageView::setHelpFile(std::optional<std::string> helpFile) {
    helpFile_ = std::move(helpFile);
    if (helpFile_ && !helpFile_->empty() && !helpButton_) makeHelpButton();
    setNeedsLayout();
}

void EmptyMessageView::setHelpFile(std::optional<std::string> helpFile, bool animated) {
    setHelpFile(std::move(helpFile));
    setNeedsLayout();
    layoutIfNeeded();
    if (!helpButton_) return;
    helpButton_->setAlpha(0);
    helpButtonBackground_->setAlpha(0);
    auto show = [button = helpButton_, plate = helpButtonBackground_] {
        button->setAlpha(1);
        plate->setAlpha(1);
    };
    if (animated)
        View::animateWithDuration(kHelpFadeDuration, show);
    else
        show();
}

void EmptyMessageView::makeHelpButton() {
    helpButtonBackground_ = std::make_shared<EmptyMessageImageView>();
    helpButtonBackground_->setImage(gfx::Image::named(kHelpBackgroundImage));
    helpButtonBackground_->setColor(imageView_->color());
    helpButtonBackground_->setShadowColor(imageView_->shadowColor());
    helpButtonBackground_->setShadowOffset(imageView_->shadowOffset());
    addSubview(helpButtonBackground_);

    helpButton_ = std::make_shared<ui::Button>();
    helpButton_->setTitle(fnd::localized("Help"), ui::ControlStateNormal);
    helpButton_->setTitleColor(titleLabel_->textColor(), ui::ControlStateNormal);
    helpButton_->setTitleShadowColor(titleLabel_->shadowColor(), ui::ControlStateNormal);
    helpButton_->titleLabel()->setShadowOffset(titleLabel_->shadowOffset());
    helpButton_->titleLabel()->setFont(gfx::Font::boldSystemFont(16));
    if (auto self = sharedSelf<EmptyMessageView>())
        helpButton_->addTarget(self, fnd::Selector("actionHelp"), &EmptyMessageView::actionHelp,
                               ui::ControlEventTouchUpInside);
    addSubview(helpButton_);
}

void EmptyMessageView::actionHelp() {
    if (!helpFile_ || helpFile_->empty()) return;
    auto slides = std::make_shared<InfoSlideView>();
    slides->loadFromPlist(*helpFile_);
    slides->showFullscreen();
}

void EmptyMessageView::setSpinImage(bool spin) {
    spinImage_ = spin;
    spinnerView_->setAnimating(spin);
}

void EmptyMessageView::setYOffset(double offset) {
    yOffset_ = offset;
    setNeedsLayout();
    layoutIfNeeded();
}

gfx::Size EmptyMessageView::imageSize() const {
    return imageView_->image() ? imageView_->image()->size() : gfx::Size{0, 0};
}

double EmptyMessageView::startY() const {
    const gfx::Rect b = bounds();
    const double total = textHeight(*titleLabel_, b.size) + textHeight(*subtitleLabel_, b.size) + imageSize().height;
    return (b.height() - total) * 0.5 + yOffset_;
}

void EmptyMessageView::layoutSubviews() {
    const gfx::Rect b = bounds();
    const double W = b.width(), H = b.height();
    const gfx::Size image = imageSize();
    const double iw = image.width, ih = image.height;

    if (imagePosition_ == 1) {
        titleLabel_->setFrame(gfx::Rect(0, 0, W, H));
        resizeToText(*titleLabel_);
        const double tw = titleLabel_->frame().width(), th = titleLabel_->frame().height();
        const double x0 = W * 0.5 - (tw + iw) * 0.5;
        const double t = H * 0.5 - th * 0.5 + yOffset_;
        spinnerView_->setFrame(rounded(x0, t + th * 0.5 - ih * 0.5, iw, ih));
        titleLabel_->setFrame(rounded(x0 + iw, t, tw, th));
    } else if (imagePosition_ == 0) {
        spinnerView_->setFrame(rounded((W - iw) * 0.5, startY(), iw, ih));
        const double below = spinnerView_->frame().maxY() + titlePadding_.top;
        if (titleLabel_->text().empty()) {
            titleLabel_->setFrame(gfx::Rect(0, below, 0, 0));
        } else {
            const double line = titleLabel_->font() ? titleLabel_->font()->lineHeight() : 0;
            titleLabel_->setFrame(
                rounded(titlePadding_.left, below, W - titlePadding_.right, line + titlePadding_.bottom));
        }
    }
    // Without a title the message follows the picture: the empty title stands where the picture
    // was centred, not at the top, or a short view draws the picture over the message.
    if (!title_)
        titleLabel_->setFrame(gfx::Rect(0, imagePosition_ == 0 ? spinnerView_->frame().y() : yOffset_, 0, std::round(ih)));
    imageView_->setFrame(gfx::Rect(0, 0, iw, ih));

    subtitleLabel_->setFrame(gfx::Rect(10, 0, W - 20, H));
    resizeToText(*subtitleLabel_);
    const double sw = subtitleLabel_->frame().width(), sh = subtitleLabel_->frame().height();
    double top = titleLabel_->frame().maxY() + subTitlePadding_.top;
    if (titleLabel_->frame().height() > 0 && subtitleLabel_->font())
        top += std::round(subtitleLabel_->font()->lineHeight());
    subtitleLabel_->setFrame(rounded(W * 0.5 - sw * 0.5, top, sw, sh));

    if (helpButton_) {
        const double paragraphBottom = subtitleLabel_->frame().maxY();
        const gfx::Rect help = rounded(W * 0.5 - kHelpWidth * 0.5,
                                       (H - paragraphBottom) * 0.5 + paragraphBottom - kHelpHeight * 0.5 + yOffset_,
                                       kHelpWidth, kHelpHeight);
        helpButtonBackground_->setFrame(help);
        helpButton_->setFrame(help);
    }
    View::layoutSubviews();
}

void EmptyMessageView::setTitleColor(gfx::Color color) {
    titleLabel_->setTextColor(color);
    if (helpButton_) helpButton_->setTitleColor(color, ui::ControlStateNormal);
}

void EmptyMessageView::setTitleFont(gfx::Font::Ptr font) {
    titleLabel_->setFont(std::move(font));
    setNeedsLayout();
}

void EmptyMessageView::setTitleShadowColor(gfx::Color color) {
    titleLabel_->setShadowColor(color);
    if (helpButton_) helpButton_->setTitleShadowColor(color, ui::ControlStateNormal);
}

void EmptyMessageView::setTitleShadowOffset(gfx::Size offset) {
    titleLabel_->setShadowOffset(offset);
    if (helpButton_) helpButton_->titleLabel()->setShadowOffset(offset);
}

void EmptyMessageView::setSubTitleColor(gfx::Color color) {
    subtitleLabel_->setTextColor(color);
}

void EmptyMessageView::setSubTitleFont(gfx::Font::Ptr font) {
    subtitleLabel_->setFont(std::move(font));
    setNeedsLayout();
}

void EmptyMessageView::setSubTitleShadowColor(gfx::Color color) {
    subtitleLabel_->setShadowColor(color);
}

void EmptyMessageView::setSubTitleShadowOffset(gfx::Size offset) {
    subtitleLabel_->setShadowOffset(offset);
}

void EmptyMessageView::setImageColor(gfx::Color color) {
    imageView_->setColor(color);
    if (helpButtonBackground_) helpButtonBackground_->setColor(color);
}

void EmptyMessageView::setImageShadowColor(gfx::Color color) {
    imageView_->setShadowColor(color);
    if (helpButtonBackground_) helpButtonBackground_->setShadowColor(color);
}

void EmptyMessageView::setImageShadowOffset(gfx::Size offset) {
    imageView_->setShadowOffset(offset);
    if (helpButtonBackground_) helpButtonBackground_->setShadowOffset(offset);
}
