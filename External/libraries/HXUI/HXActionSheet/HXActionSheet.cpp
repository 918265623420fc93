#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"

#include "External/libraries/HXUI/HXActionSheet/HXActionSheetButton.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetIcon.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetLayoutButtons.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetLayoutIcons.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetPanel.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetPopover.h"
#include "Platform/Foundation/CrashReport.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Window.h"

FND_DEFINE_CLASS(HXActionSheet, "HXActionSheet", ui::View, c) {}

HXActionSheet::Ptr HXActionSheet::make() {
    Ptr sheet(new HXActionSheet());
    sheet->observe();
    return sheet;
}

HXActionSheet::Ptr HXActionSheet::make(std::string title, const std::shared_ptr<HXActionSheetDelegate>& delegate,
                                       std::vector<HXActionSheetItem::Ptr> items,
                                       std::shared_ptr<HXActionSheetLayout> layoutView) {
    Ptr sheet = make();
    sheet->setTitle(std::move(title));
    sheet->delegate_ = delegate;
    sheet->customLayoutView_ = std::move(layoutView);
    sheet->items_ = std::move(items);
    return sheet;
}

HXActionSheet::Ptr HXActionSheet::make(std::string title, DismissBlock didDismissBlock,
                                       std::vector<HXActionSheetItem::Ptr> items,
                                       std::shared_ptr<HXActionSheetLayout> layoutView) {
    Ptr sheet = make();
    sheet->setTitle(std::move(title));
    sheet->didDismissBlock_ = std::move(didDismissBlock);
    sheet->customLayoutView_ = std::move(layoutView);
    sheet->items_ = std::move(items);
    return sheet;
}

HXActionSheet::Ptr HXActionSheet::make(std::string title, const std::shared_ptr<HXActionSheetDelegate>& delegate,
                                       std::optional<std::string> cancelButtonTitle,
                                       std::optional<std::string> destructiveButtonTitle,
                                       std::vector<std::string> otherButtonTitles) {
    std::vector<HXActionSheetItem::Ptr> items;
    auto add = [&](const std::string& t, int style) {
        auto item = HXActionSheetItem::actionWithTitle(t, nullptr, style, true, nullptr);
        items.push_back(item);
    };
    if (destructiveButtonTitle) add(*destructiveButtonTitle, HXActionSheetItem::StyleDestructive);
    for (const auto& t : otherButtonTitles) add(t, HXActionSheetItem::StyleNormal);
    if (cancelButtonTitle) add(*cancelButtonTitle, HXActionSheetItem::StyleCancel);
    return make(std::move(title), delegate, std::move(items));
}

HXActionSheet::~HXActionSheet() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void HXActionSheet::observe() {
    std::weak_ptr<HXActionSheet> weak = std::static_pointer_cast<HXActionSheet>(sharedSelf<ui::View>());
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, kHXActionSheetDismissNotification, nullptr, [weak](const fnd::Notification&) {
            auto self = weak.lock();
            if (!self || self->dismissed_) return;
            if (auto popover = self->currentPopover_) {
                // Closing the popover is closing the sheet: report as cancelled, then let it go.
                self->didDismissWithButtonIndex(self->cancelButtonIndex());
                popover->dismissPopoverAnimated(false);
                return;
            }
            if (self->content_) self->dismissWithClickedButtonIndex(self->cancelButtonIndex(), false);
        });
}

void HXActionSheet::setTitle(std::string title) {
    fnd::CrashReport::sharedInstance().setValue("lastHXActionSheetTitle", title);
    title_ = std::move(title);
}

std::shared_ptr<ui::View> HXActionSheet::firstRootView() {
    auto windows = ui::Application::sharedApplication().windows();
    if (windows.empty()) return nullptr;
    auto root = windows.front()->rootViewController();
    return root ? root->view() : nullptr;
}

std::shared_ptr<HXActionSheetContent> HXActionSheet::createContentViewForStyle(bool popover) {
    std::shared_ptr<HXActionSheetLayout> layout = customLayoutView_;
    if (!layout && layoutStyle_ == 0) layout = std::make_shared<HXActionSheetLayoutButtons>();
    if (!layout && layoutStyle_ == 1) layout = std::make_shared<HXActionSheetLayoutIcons>();
    std::shared_ptr<HXActionSheetContent> content;
    if (popover) {
        auto p = std::make_shared<HXActionSheetPopover>(layout);
        p->titleLabel()->setText(title_);
        p->createPopoverButtonsFromItems(items_);
        content = p;
    } else {
        content = std::make_shared<HXActionSheetPanel>(layout);
        content->titleLabel()->setText(title_);
        content->createButtonsFromItems(items_);
    }
    content_ = content;
    if (layout) {
        auto self = std::static_pointer_cast<HXActionSheet>(sharedSelf<ui::View>());
        for (const auto& control : layout->buttons())
            control->addTarget(self, fnd::Selector("actionTriggered:"), &HXActionSheet::actionTriggered,
                               ui::ControlEventTouchUpInside);
    }
    return content;
}

void HXActionSheet::showInView(const std::shared_ptr<ui::View>& view, int contentStyle, bool animated) {
    auto host = view ? view : firstRootView();
    if (!host) return;
    auto keep = std::static_pointer_cast<HXActionSheet>(sharedSelf<ui::View>());
    if (contentStyle == 0) {
        if (!backgroundButton_) {
            backgroundButton_ = std::make_shared<ui::Button>(host->bounds());
            backgroundButton_->setBackgroundColor(gfx::Color::black());
            backgroundButton_->setAlpha(0);
            backgroundButton_->addTarget(keep, fnd::Selector("buttonBackgroundDismiss:"),
                                         &HXActionSheet::buttonBackgroundDismiss, ui::ControlEventTouchUpInside);
            insertSubviewAtIndex(backgroundButton_, 0);
        }
        setFrame(host->bounds());
        // The sheet covers its host in every turn of the device: the dimmed ground lies under
        // every finger (a tap on it closes the sheet) and the panel keeps to the bottom edge.
        setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
        setAutoresizesSubviews(true);
        auto content = createContentViewForStyle(false);
        content->setSize(gfx::Size{host->bounds().width(), 1});
        addSubview(content);
        host->addSubview(keep);
        content->layout();
        content->show(animated);
    } else {
        auto content = createContentViewForStyle(true);
        const double w = host->bounds().width() == 0 ? 320 : host->bounds().width();
        content->setSize(gfx::Size{w, host->bounds().height()});
        content->setShowTitle(false);
        content->layout();
        content->setFrame(gfx::Rect(gfx::Point{}, content->size()));
        setFrame(gfx::Rect(gfx::Point{}, content->size()));
        addSubview(content);
        host->addSubview(keep);
    }
    if (backgroundButton_) {
        if (animated)
            ui::View::animateWithDuration(0.2, [&] { backgroundButton_->setAlpha(0.1); });
        else
            backgroundButton_->setAlpha(0.1);
    }
}

void HXActionSheet::showFromRect(gfx::Rect rect, const std::shared_ptr<ui::View>& inView, bool,
                                 const std::shared_ptr<ui::NavigationController>& nav) {
    auto host = inView ? inView : firstRootView();
    if (!host) return;
    showPopover(rect, nullptr, host, nav);
}

void HXActionSheet::showPopover(gfx::Rect rect, const std::shared_ptr<ui::View>& fromView,
                                const std::shared_ptr<ui::View>& host,
                                const std::shared_ptr<ui::NavigationController>& nav) {
    auto keep = std::static_pointer_cast<HXActionSheet>(sharedSelf<ui::View>());
    self_ = keep;
    // Inside a navigation stack the items push further screens: the sheet stays open.
    if (nav)
        for (auto& item : items_) item->setDismiss(false);
    const double w = fnd::Device::idiom() == fnd::InterfaceIdiom::Pad ? 320 : 250;
    auto controller = std::make_shared<ui::ViewController>();
    auto content = createContentViewForStyle(true);
    content->setSize(gfx::Size{w, w});
    content->setShowTitle(!nav);
    content->layout();
    content->setBackgroundColor(gfx::Color::clear());
    content->setUserInteractionEnabled(true);
    controller->setView(content);
    controller->setContentSizeForViewInPopover(content->size());
    content->setFrame(gfx::Rect(gfx::Point{}, content->size()));
    std::shared_ptr<ui::ViewController> shown = controller;
    if (nav) {
        nav->pushViewController(controller, false);
        controller->setTitle(title_);
        shown = nav;
    }
    currentPopover_ = HXPopoverController::make(shown);
    currentPopover_->setDelegate(std::static_pointer_cast<HXPopoverControllerDelegate>(keep));
    const unsigned directions = ui::PopoverArrowDirectionUp | ui::PopoverArrowDirectionDown;
    if (fromView)
        currentPopover_->presentPopoverFromView(fromView, host, directions, true);
    else
        currentPopover_->presentPopoverFromRect(rect, host, directions, true);
}

void HXActionSheet::showFromView(const std::shared_ptr<ui::View>& fromView, const std::shared_ptr<ui::View>& inView,
                                 bool animated, const std::shared_ptr<ui::NavigationController>& nav) {
    auto host = inView ? inView : firstRootView();
    if (!host) return;
    // Held by its view, the popover follows it through a turn instead of keeping the rectangle
    // the view had when it opened, where another tile may lie by then.
    if (fromView) {
        showPopover({}, fromView, host, nav);
        return;
    }
    showFromRect(gfx::Rect(), host, animated, nav);
}

void HXActionSheet::dismissAnimated(bool animated) {
    if (currentPopover_)
        currentPopover_->dismissPopoverAnimated(animated);
    else
        dismissWithClickedButtonIndex(0, animated);
}

void HXActionSheet::dismissWithClickedButtonIndex(int index, bool animated) {
    auto keep = std::static_pointer_cast<HXActionSheet>(sharedSelf<ui::View>());
    auto content = content_;
    closing_ = true;
    if (content) {
        std::weak_ptr<HXActionSheet> weak = keep;
        content->hide(animated, [weak, content, index] {
            auto self = weak.lock();
            if (!self) return;
            self->didDismissWithButtonIndex(index);
            self->removeFromSuperview();
            if (self->content_ == content) self->content_.reset();
        });
    } else {
        didDismissWithButtonIndex(index);
    }
    if (auto background = backgroundButton_) {
        if (animated)
            ui::View::animateWithDuration(kBackgroundFadeDuration, [&] { background->setAlpha(0); });
        else
            background->setAlpha(0);
    }
}

int HXActionSheet::cancelButtonIndex() const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->style() == HXActionSheetItem::StyleCancel) return int(i);
    return -1;
}

void HXActionSheet::didDismissWithButtonIndex(int index) {
    if (dismissed_) return;
    dismissed_ = true;
    auto keep = std::static_pointer_cast<HXActionSheet>(sharedSelf<ui::View>());
    if (auto d = delegate_.lock()) d->hxActionSheetDidDismissWithButtonIndex(*this, index);
    if (didDismissBlock_) didDismissBlock_(index);
}

void HXActionSheet::actionTriggered(ui::Control* control) {
    if (!control) return;
    HXActionSheetItem::Ptr item;
    if (auto* button = dynamic_cast<HXActionSheetButton*>(control)) item = button->item();
    if (auto* icon = dynamic_cast<HXActionSheetIcon*>(control)) item = icon->item();
    lastSelectedControl_ = std::dynamic_pointer_cast<ui::Control>(control->sharedSelf<ui::View>());
    if (item) itemSelected(item);
}

void HXActionSheet::itemSelected(const HXActionSheetItem::Ptr& item) {
    auto keep = std::static_pointer_cast<HXActionSheet>(sharedSelf<ui::View>());
    fnd::CrashReport::sharedInstance().setValue("lastSelectedHXActionSheetItemTitle", item->title());
    int index = -1;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == item) index = int(i);
    auto delegate = delegate_.lock();
    if (delegate) delegate->hxActionSheetClickedButtonAtIndex(*this, index);
    if (!item->action().isEmpty())
        item->action().invoke(item.get());
    else if (item->block())
        item->block()();
    if (item->style() == HXActionSheetItem::StyleCancel && delegate && delegate->hxActionSheetCancel(*this)) return;
    if (!item->dismiss()) return;
    if (auto popover = currentPopover_) {
        didDismissWithButtonIndex(index);
        popover->dismissPopoverAnimated(true);
    } else {
        dismissWithClickedButtonIndex(index, true);
    }
}

void HXActionSheet::buttonBackgroundDismiss(fnd::Object*) {
    dismissWithClickedButtonIndex(cancelButtonIndex(), true);
}

void HXActionSheet::popoverControllerDidDismissPopover(HXPopoverController&) {
    auto keep = std::static_pointer_cast<HXActionSheet>(sharedSelf<ui::View>());
    currentPopover_.reset();
    didDismissWithButtonIndex(-1);
    self_.reset();
}

void HXActionSheet::layoutSubviews() {
    if (backgroundButton_) backgroundButton_->setFrame(bounds());
    if (!content_) return;
    content_->setSize(gfx::Size{bounds().width(), content_->size().height});
    content_->layout();
    gfx::Point origin = content_->frame().origin;
    // The bottom panel sits on the sheet's bottom edge, wherever a turn of the host left it, unless
    // it is sliding away.
    if (backgroundButton_ && !currentPopover_ && !closing_) origin.y = bounds().height() - content_->size().height;
    content_->setFrame(gfx::Rect(origin, content_->size()));
}
