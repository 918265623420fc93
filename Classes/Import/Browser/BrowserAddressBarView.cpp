#include "Classes/Import/Browser/BrowserAddressBarView.h"

#include "Classes/Import/Browser/BrowserDB.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "External/libraries/UIKit/Popover/PopoverController/PopoverController.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/PopoverArrowDirection.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/Touch.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(BrowserAddressBarView, "BrowserAddressBarView", ui::View, c) {}

namespace {

constexpr double kTextInset = 10;
constexpr double kButtonSize = 13;

gfx::Image::Ptr barImage(const char* name, int leftCap, int topCap) {
    auto image = gfx::Image::named(name);
    return image ? image->stretchable(leftCap, topCap) : nullptr;
}

std::shared_ptr<ui::Label> barLabel() {
    auto label = std::make_shared<ui::Label>();
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(gfx::Font::systemFont(14));
    label->setTextColor(colorWithRGBHex(0x63686b));
    return label;
}

} // namespace

std::shared_ptr<BrowserAddressBarView> BrowserAddressBarView::make(ui::Rect frame) {
    std::shared_ptr<BrowserAddressBarView> bar(new BrowserAddressBarView(frame));
    bar->setupViews();
    return bar;
}

BrowserAddressBarView::BrowserAddressBarView(ui::Rect frame) : ui::View(frame) {}

BrowserAddressBarView::~BrowserAddressBarView() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (historyPopover_) historyPopover_->dismissPopoverAnimated(false);
}

void BrowserAddressBarView::setupViews() {
    setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    setClipsToBounds(true);
    setBackgroundColor(gfx::Color::clear());

    backgroundContainer_ = std::make_shared<ui::View>();
    backgroundContainer_->setClipsToBounds(true);
    backgroundImage_ = std::make_shared<ui::ImageView>(barImage("browser-url-bar.png", 30, 15));
    backgroundContainer_->addSubview(backgroundImage_);
    addSubview(backgroundContainer_);

    progressContainer_ = std::make_shared<ui::View>();
    progressContainer_->setClipsToBounds(true);
    progressImage_ = std::make_shared<ui::ImageView>(barImage("browser-url-bar-progress.png", 30, 15));
    progressContainer_->addSubview(progressImage_);
    addSubview(progressContainer_);

    protocolLabel_ = barLabel();
    protocolLabel_->setAlpha(0);
    addSubview(protocolLabel_);
    addressLabel_ = barLabel();
    addressLabel_->setShadowColor(gfx::Color::white(1, 0.8));
    addressLabel_->setShadowOffset(ui::Size{1, 1});
    addSubview(addressLabel_);

    addressTextField_ = std::make_shared<ui::TextField>();
    addressTextField_->setKeyboardType(ui::KeyboardType::URL);
    addressTextField_->setAutocorrectionType(ui::TextAutocorrectionType::No);
    addressTextField_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    addressTextField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    addressTextField_->setFont(gfx::Font::systemFont(14));
    addressTextField_->setTextColor(gfx::Color::black());
    addressTextField_->setReturnKeyType(ui::ReturnKeyType::Go);
    addressTextField_->setAlpha(0);
    addressTextField_->setDelegate(weakSelf<BrowserAddressBarView>());
    addSubview(addressTextField_);

    auto self = sharedSelf<BrowserAddressBarView>();
    stopButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    stopButton_->setImage(gfx::Image::named("browser-stop.png"), ui::ControlStateNormal);
    stopButton_->addTarget(fnd::TargetAction(self, "addressBarStop:",
                                             std::function<void(BrowserAddressBarView&, fnd::Object*)>(
                                                 [](BrowserAddressBarView& bar, fnd::Object*) {
                                                     if (auto d = bar.delegate()) d->addressBarStop(bar);
                                                 })),
                           ui::ControlEventTouchUpInside);
    addSubview(stopButton_);
    refreshButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    refreshButton_->setImage(gfx::Image::named("browser-refresh.png"), ui::ControlStateNormal);
    refreshButton_->addTarget(fnd::TargetAction(self, "addressBarRefresh:",
                                                std::function<void(BrowserAddressBarView&, fnd::Object*)>(
                                                    [](BrowserAddressBarView& bar, fnd::Object*) {
                                                        if (auto d = bar.delegate()) d->addressBarRefresh(bar);
                                                    })),
                              ui::ControlEventTouchUpInside);
    addSubview(refreshButton_);

    historyViewController_ = std::make_shared<BrowserHistoryViewController>(ui::TableViewStyle::Plain);
    historyViewController_->setDelegate(weakSelf<BrowserAddressBarView>());
    if (DeviceType::isiPadUI()) historyPopover_ = PopoverController::make(historyViewController_);
    setNeedsLayout();
}

void BrowserAddressBarView::setBrowserDB(std::shared_ptr<BrowserDB> db) {
    browserDB_ = db;
    historyViewController_->setBrowserDB(std::move(db));
}

void BrowserAddressBarView::setUrl(const std::string& url) {
    url_ = url;
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t at = url.find("://", start);
        parts.push_back(url.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 3;
    }
    if (parts.size() >= 2) {
        protocolLabel_->setText(parts[0] + "://");
        addressLabel_->setText(parts[1]);
    } else {
        protocolLabel_->setText("");
        addressLabel_->setText("");
    }
    addressTextField_->setText(url);
    setNeedsLayout();
}

void BrowserAddressBarView::setPercentDone(float percent) {
    percentDone_ = percent;
    layoutFilledImage();
    setNeedsLayout();
}

void BrowserAddressBarView::layoutFilledImage() {
    const ui::Size size = bounds().size;
    const double filled = std::round(size.width * std::clamp(double(percentDone_), 0.0, 1.0));
    const bool shown = percentDone_ > 0;
    progressContainer_->setHidden(!shown);
    progressImage_->setHidden(!shown);
    progressContainer_->setFrame(ui::Rect(0, 0, shown ? filled : 0, kHeight));
    progressImage_->setFrame(ui::Rect(0, 0, size.width, kHeight));
    const double start = shown ? filled : 0;
    backgroundContainer_->setFrame(ui::Rect(start, 0, size.width - start, kHeight));
    backgroundImage_->setFrame(ui::Rect(-start, 0, size.width, kHeight));
}

void BrowserAddressBarView::layoutLabels() {
    const ui::Size size = bounds().size;
    const double textWidth = std::max(0.0, size.width - 2 * kTextInset - kButtonEdge + kTextInset);
    const double protocolWidth = std::ceil(protocolLabel_->sizeThatFits(ui::Size{textWidth, kHeight}).width);
    if (editing_) {
        protocolLabel_->setFrame(ui::Rect(kTextInset, 0, protocolWidth, kHeight));
        addressLabel_->setFrame(ui::Rect(kTextInset + protocolWidth, 0, std::max(0.0, textWidth - protocolWidth), kHeight));
    } else {
        protocolLabel_->setFrame(ui::Rect(kTextInset - protocolWidth, 0, protocolWidth, kHeight));
        addressLabel_->setFrame(ui::Rect(kTextInset, 0, textWidth, kHeight));
    }
    addressTextField_->setFrame(ui::Rect(kTextInset - 2, 0, std::max(0.0, size.width - 2 * kTextInset + 4), kHeight));
}

void BrowserAddressBarView::layoutSubviews() {
    ui::View::layoutSubviews();
    layoutFilledImage();
    if (!stoppingEdit_) layoutLabels();
    const ui::Size size = bounds().size;
    const ui::Rect button(size.width - kButtonSize - 12, std::round((kHeight - kButtonSize) / 2), kButtonSize, kButtonSize);
    stopButton_->setFrame(button);
    refreshButton_->setFrame(button);
    const bool loading = percentDone_ > 0 && percentDone_ < 1;
    stopButton_->setHidden(!loading || editing_);
    refreshButton_->setHidden(loading || editing_);
}

void BrowserAddressBarView::touchesBegan(const ui::TouchSet& touches, const ui::Event* event) {
    if (!editing_ && touches.size() == 1) {
        const ui::Point at = (*touches.begin())->locationInView(this);
        if (at.x < bounds().size.width - kButtonEdge) {
            setEditing(true);
            return;
        }
    }
    ui::View::touchesBegan(touches, event);
}

void BrowserAddressBarView::setEditing(bool editing) {
    if (editing == editing_) return;
    if (editing) startEdit();
    else stopEdit();
}

void BrowserAddressBarView::startEdit() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::TextFieldTextDidChangeNotification, addressTextField_.get(),
                       [this](const fnd::Notification&) { addressChanged(addressTextField_->text()); });
    editing_ = true;
    if (auto d = delegate()) d->addressBarURLEditStart(*this);
    addressTextField_->setText(url_);
    setNeedsLayout();
    std::weak_ptr<BrowserAddressBarView> weak = weakSelf<BrowserAddressBarView>();
    ui::View::animateWithDuration(
        0.25,
        [this] {
            addressTextField_->setAlpha(1);
            addressLabel_->setAlpha(0);
            refreshButton_->setAlpha(0);
        },
        [weak](bool) {
            if (auto bar = weak.lock())
                if (bar->editing_) bar->addressTextField_->becomeFirstResponder();
        });
}

void BrowserAddressBarView::stopEdit() {
    if (stoppingEdit_) return;
    fnd::NotificationCenter::defaultCenter().removeObserver(this, ui::TextFieldTextDidChangeNotification);
    ignoreTextFieldResignation_ = true;
    addressTextField_->resignFirstResponder();
    // The labels start where the text stood, scheme and all, and slide the scheme away.
    editing_ = true;
    layoutLabels();
    protocolLabel_->setAlpha(1);
    editing_ = false;
    if (auto d = delegate()) d->addressBarURLEditStop(*this);
    stoppingEdit_ = true;
    std::weak_ptr<BrowserAddressBarView> weak = weakSelf<BrowserAddressBarView>();
    ui::View::animateWithDuration(
        0.35,
        [this] {
            addressTextField_->setAlpha(0);
            addressLabel_->setAlpha(1);
            protocolLabel_->setAlpha(0);
            refreshButton_->setAlpha(1);
            layoutLabels();
        },
        [weak](bool) {
            if (auto bar = weak.lock()) {
                bar->stoppingEdit_ = false;
                bar->setNeedsLayout();
            }
        });
}

void BrowserAddressBarView::focus() {
    addressTextField_->resignFirstResponder();
    addressTextField_->becomeFirstResponder();
}

void BrowserAddressBarView::addressChanged(const std::string& text) {
    historyViewController_->setSearchTerm(text);
    const bool rows = !historyViewController_->data().empty();
    if (historyPopover_) {
        if (rows) showPopover();
        else hidePopover();
    }
    if (auto d = delegate()) {
        if (rows) d->addressBarPresentHistory(*historyViewController_);
        else d->addressBarHideHistory(*historyViewController_);
    }
}

void BrowserAddressBarView::showPopover() {
    if (!historyPopover_ || historyPopover_->popoverVisible()) return;
    historyPopover_->setDelegate(weakSelf<BrowserAddressBarView>().lock());
    // The popover stands in the screen's root view: the bar clips what it holds.
    ui::View::Ptr root = sharedSelf<ui::View>();
    while (root->superview() && root->superview()->superview()) root = root->superview();
    historyPopover_->presentPopoverFromView(sharedSelf<ui::View>(), root, ui::PopoverArrowDirectionUp, false);
}

void BrowserAddressBarView::hidePopover() {
    if (historyPopover_ && historyPopover_->popoverVisible()) historyPopover_->dismissPopoverAnimated(true);
}

void BrowserAddressBarView::popoverControllerDidDismissPopover(PopoverController&) {}

void BrowserAddressBarView::textFieldDidBeginEditing(ui::TextField&) {
    ignoreTextFieldResignation_ = false;
}

void BrowserAddressBarView::textFieldDidEndEditing(ui::TextField&) {
    if (ignoreTextFieldResignation_) return;
    setEditing(false);
    hidePopover();
    ignoreTextFieldResignation_ = false;
}

bool BrowserAddressBarView::textFieldShouldReturn(ui::TextField& field) {
    const std::string text = field.text();
    setEditing(false);
    if (auto d = delegate()) d->addressBarChangedText(*this, text);
    hidePopover();
    return true;
}

void BrowserAddressBarView::historyViewDidSelect(const std::shared_ptr<BrowserPageItem>& item) {
    setEditing(false);
    hidePopover();
    if (auto d = delegate()) d->addressBarChangedText(*this, item->absoluteString());
}
