#include "External/libraries/UIKit/Popover/PopoverController/PopoverActionsViewController.h"

#include "External/libraries/UIKit/Popover/PopoverController/PopoverController.h"
#include "External/libraries/UIKit/UI Categories/UILabel+Categories.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/NavigationController.h"

FND_DEFINE_CLASS(PopoverActionsViewController, "PopoverActionsViewController", ui::ViewController, c) {
    c.factory();
}

namespace {

bool isPadInterface() {
    return fnd::Device::idiom() == fnd::InterfaceIdiom::Pad;
}

// The widget set's bold face under its role name; the bold system face stands in while no font
// of that name is installed.
constexpr const char* kWidgetBoldFontName = "Widget-Bold";

} // namespace

PopoverActionsViewController::PopoverActionsViewController()
    : buttonTitleColor_(gfx::Color::rgb8(0x37, 0x37, 0x37)), buttonTitleShadowColor_(gfx::Color::whiteColor()),
      navBarTitleColor_(gfx::Color::whiteColor()), navBarTitleShadowColor_(gfx::Color::black()),
      infoTextFont_(gfx::Font::systemFont(12)), infoTextColor_(gfx::Color::whiteColor()),
      infoTextShadowColor_(gfx::Color::black()) {
    if (auto image = gfx::Image::named("popover-action-button.png")) buttonImage_ = image->stretchable(20, 20);
    setNavBarTitleFont(gfx::Font::named(kWidgetBoldFontName, 22));
}

void PopoverActionsViewController::setNavBarTitleFont(gfx::Font::Ptr font) {
    navBarTitleFont_ = font ? std::move(font) : gfx::Font::boldSystemFont(22);
}

unsigned PopoverActionsViewController::supportedInterfaceOrientations() const {
    return ui::InterfaceOrientationMaskPortrait | ui::InterfaceOrientationMaskPortraitUpsideDown;
}

namespace {

PopoverActionsViewController::TitleFontStyler& installedTitleFontStyler() {
    static PopoverActionsViewController::TitleFontStyler styler; // set before main, read on the main thread
    return styler;
}

} // namespace

const PopoverActionsViewController::TitleFontStyler& PopoverActionsViewController::titleFontStyler() {
    return installedTitleFontStyler();
}

void PopoverActionsViewController::setTitleFontStyler(TitleFontStyler styler) {
    installedTitleFontStyler() = std::move(styler);
}

void PopoverActionsViewController::loadView() {
    auto view = std::make_shared<ui::View>();
    view->setBackgroundColor(gfx::Color::clear());
    setView(view);
    double w = 0;
    if (alignment_ == 0) w = buttonWidth_ != -1 ? buttonWidth_ : (isPadInterface() ? 320 : 250);
    displaySize_ = createActions(gfx::Size{w, 0});
    view->setFrame(gfx::Rect(0, 0, displaySize_.width, displaySize_.height));
    setContentSizeForViewInPopover(displaySize_);
}

gfx::Size PopoverActionsViewController::createActions(gfx::Size preferred) {
    auto view = this->view();
    for (auto& b : buttons_) b->removeFromSuperview();
    for (auto& s : separatorViews_) s->removeFromSuperview();
    buttons_.clear();
    separatorViews_.clear();

    const double n = double(actions_.size());
    const double px = buttonPaddingX_, py = buttonPaddingY_, bh = buttonHeight_;
    double W = preferred.width, H = preferred.height;
    const bool row = alignment_ != 0;
    if (row) {
        if (W == 0) W = (buttonWidth_ + 2 * px) * n;
        if (H == 0) H = bh + 2 * py;
    } else {
        if (H == 0) H = n * bh + n * py + 1;
        if (W == 0) W = isPadInterface() ? 320 : 250;
    }
    const double bw = buttonWidth_ == -1 ? W - 2 * px : buttonWidth_;
    const double H0 = H;

    // Padding above and below, unless the menu sits under a hidden navigation bar.
    double y0 = 0;
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    if (!(nav && nav->isNavigationBarHidden())) {
        y0 = py;
        H += 2 * py;
    }

    if (!infoText_.empty()) {
        auto label = std::make_shared<ui::Label>();
        label->setBackgroundColor(gfx::Color::clear());
        label->setFont(infoTextFont_);
        label->setTextColor(infoTextColor_);
        label->setShadowColor(infoTextShadowColor_);
        label->setShadowOffset(infoTextShadowOffset_);
        label->setNumberOfLines(0);
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
        label->setText(infoText_);
        const gfx::Size text =
            gfx::measureText(infoText_, *infoTextFont_, gfx::Size{bw, 200}, gfx::LineBreakMode::WordWrap);
        label->setFrame(gfx::integral(gfx::Rect(px + (bw - text.width) / 2, y0, text.width, text.height)));
        view->addSubview(label);
        H += text.height + py;
        y0 += text.height + py;
    }

    if (actions_.empty()) return gfx::Size{W, H};
    const double cw = W / n, ch = H0 / n;
    double x = 0, y = y0;
    const TitleFontStyler* styler = useDefaultFont_ || !titleFontStyler() ? nullptr : &titleFontStyler();
    auto self = sharedSelf<PopoverActionsViewController>();
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        const auto& action = actions_[i];
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        const gfx::Rect frame = row ? gfx::Rect(x + (cw - bw) / 2, y + py, bw, bh)
                                    : gfx::Rect(px, y + ch / 2 - bh / 2, bw, bh);
        button->setFrame(gfx::integral(frame));
        button->setTag(int(i));
        if (self)
            button->addTarget(self, fnd::Selector("actionTriggered:"), &PopoverActionsViewController::actionTriggered,
                              ui::ControlEventTouchUpInside);
        button->setTitle(std::string(), ui::ControlStateNormal);
        button->setBackgroundImage(buttonImage_, ui::ControlStateNormal);
        button->setBackgroundImage(buttonImageDown_, ui::ControlStateHighlighted);
        view->addSubview(button);

        if (!action->title().empty()) {
            const gfx::Rect b = button->bounds();
            const gfx::Rect inset(0, 0, b.width() - 10, b.height() - 5);
            auto label = std::make_shared<ui::Label>(b);
            if (buttonFont_) {
                label->setFont(buttonFont_);
                label->setFrame(inset);
            } else if (styler) {
                (*styler)(*label);
                label->setFrame(inset);
            } else {
                label->setFont(gfx::Font::boldSystemFont(13));
            }
            label->setFrame(gfx::offset(label->frame(), buttonLabelInset_.left, buttonLabelInset_.top));
            label->setNumberOfLines(1);
            label->setBaselineAdjustment(ui::BaselineAdjustment::AlignBaselines);
            label->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
            label->setTextAlignment(gfx::TextAlignment::Center);
            label->setText(fnd::localized(action->title()));
            label->setBackgroundColor(gfx::Color::clear());
            label->setTextColor(buttonTitleColor_);
            label->setShadowColor(buttonTitleShadowColor_);
            label->setShadowOffset(gfx::Size{0, 1});
            button->addSubview(label);
        }
        if (action->image()) button->setImage(action->image(), ui::ControlStateNormal);
        if (seperatorImage_) {
            auto separator = std::make_shared<ui::ImageView>(seperatorImage_);
            separator->setFrame(gfx::integral(gfx::Rect(x + cw, 0, seperatorImage_->size().width, bh)));
            view->addSubview(separator);
            separatorViews_.push_back(separator);
        }
        buttons_.push_back(button);
        if (row)
            x += cw;
        else
            y += ch;
    }
    return gfx::Size{W, H};
}

void PopoverActionsViewController::viewDidLoad() {
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    if (!nav) return;
    auto bar = nav->navigationBar();
    auto label = std::make_shared<ui::Label>(gfx::Rect(0, 4, displaySize_.width, bar->bounds().height()));
    label->setText(navigationItem()->title());
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextColor(navBarTitleColor_);
    label->setShadowColor(navBarTitleShadowColor_);
    label->setShadowOffset(gfx::Size{0, -1});
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(navBarTitleFont_);
    label->setNumberOfLines(0);
    label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    label->setAdjustsFontSizeToFitWidth(false);
    label->setMinimumFontSize(10);
    navigationItem()->setTitle(std::string());
    sizeFontToRect(*label, label->bounds());
    bar->addSubview(label);
    navBarTitleLabel_ = label;
}

void PopoverActionsViewController::actionTriggered(ui::Button* button) {
    if (!button) return;
    const int index = button->tag();
    if (index < 0 || std::size_t(index) >= actions_.size()) return;
    auto keep = sharedSelf<PopoverActionsViewController>();
    PopoverAction::Ptr action = actions_[std::size_t(index)];
    action->trigger();
    if (navBarTitleLabel_) {
        navBarTitleLabel_->removeFromSuperview();
        navBarTitleLabel_.reset();
    }
    if (action->dismiss())
        if (auto popover = popoverController_.lock()) popover->dismissPopoverAnimated(true);
}
