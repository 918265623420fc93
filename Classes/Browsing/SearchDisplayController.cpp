#include "Classes/Browsing/SearchDisplayController.h"

#include "Classes/Browsing/SearchDisplayControllerDelegate.h"
#include "Classes/Browsing/UISpinnerSearchBar.h"
#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/CollectionView.h"
#include "Platform/UIKit/CollectionViewLayout.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/SegmentedControl.h"
#include "Platform/UIKit/TableView.h"

FND_DEFINE_CLASS(SearchDisplayController, "SearchDisplayController", ui::ViewController, c) {
    (void)c;
}

SearchDisplayController::SearchDisplayController(ui::View::Ptr searchBar,
                                                 std::weak_ptr<ui::ViewController> contentsController)
    : contentsController_(std::move(contentsController)) {
    // The bar's delegate is this controller, which cannot hand itself out while being made.
    searchBar_ = std::dynamic_pointer_cast<UISpinnerSearchBar>(searchBar);
}

SearchDisplayController::~SearchDisplayController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (searchBar_) searchBar_->setDelegate({});
}

void SearchDisplayController::setSearchBar(const ui::View::Ptr& bar) {
    if (searchBar_) searchBar_->setDelegate({});
    searchBar_ = std::dynamic_pointer_cast<UISpinnerSearchBar>(bar);
    if (searchBar_)
        searchBar_->setDelegate(std::weak_ptr<ui::SearchBarDelegate>(sharedSelf<SearchDisplayController>()));
}

std::shared_ptr<ui::ScrollView> SearchDisplayController::barScrollView() const {
    for (auto view = searchBar_ ? searchBar_->superview() : nullptr; view; view = view->superview())
        if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(view)) return scroll;
    return nullptr;
}

void SearchDisplayController::setActive(bool active, bool animated) {
    if (active == active_) return;
    auto keep = sharedSelf<SearchDisplayController>();
    if (active)
        activate(animated);
    else
        deactivate(animated);
}

void SearchDisplayController::activate(bool animated) {
    active_ = true;
    if (auto d = delegate()) d->searchControllerWillBeginSearch(*this, animated);
    auto contents = contentsController();
    if (!contents || !searchBar_) return;
    auto contentsView = contents->view();
    auto bar = searchBar_;
    auto scroll = barScrollView();
    if (scroll) scroll->setScrollEnabled(false);

    if (scroll) {
        // Where the bar sits in the content: scrolled there, the bar heads the visible content.
        // (Adding where the scroll view sits in the screen would push the bar out of sight when
        // the list starts below a header.)
        gfx::Rect search = scroll->convertRectFromView(bar->bounds(), bar.get());
        if (ui::Application::sharedApplication().statusBarStyle() == ui::StatusBarStyle::BlackTranslucent)
            search.origin.y -= kTranslucentStatusBarOverlap;
        origContentOffset_ = scroll->contentOffset();
        searchContentOffset_ = search.origin;
    }
    origSearchFrame_ = bar->frame();

    auto self = sharedSelf<SearchDisplayController>();
    const gfx::Rect contentsBounds = contentsView->bounds();
    backgroundDismissButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    backgroundDismissButton_->setFrame({0, 0, contentsBounds.width(), contentsBounds.height()});
    backgroundDismissButton_->setBackgroundColor(gfx::Color::black());
    backgroundDismissButton_->setAlpha(0);
    backgroundDismissButton_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    backgroundDismissButton_->addTarget(
        fnd::TargetAction(self, "actionDismiss", &SearchDisplayController::actionDismiss),
        ui::ControlEventTouchUpInside);
    auto dimming = backgroundDismissButton_;
    if (auto holder = bar->superview()) {
        holder->bringSubviewToFront(bar);
        holder->insertSubviewBelowSubview(dimming, bar);
    }

    auto grid = std::dynamic_pointer_cast<ui::CollectionView>(scroll);
    const double targetY = searchContentOffset_.y;
    if (grid) grid->setContentOffset({0, targetY}, true);

    const double duration = animated ? kActivationDuration : 0;
    ui::View::animateWithDuration(
        duration,
        [&] {
            if (scroll && !grid) scroll->setContentOffset({0, targetY});
            dimming->setAlpha(0.5);
            if (!bar->scopeButtonTitles().empty()) {
                bar->setShowsScopeBar(true);
                bar->sizeToFit();
                bar->setClipsToBounds(true);
            }
            if (auto table = std::dynamic_pointer_cast<ui::TableView>(scroll)) {
                table->setTableHeaderView(bar);
            } else if (grid) {
                if (auto layout = grid->collectionViewLayout()) {
                    if (!DeviceType::is6OrHigher()) layout->prepareLayout();
                    layout->invalidateLayout();
                }
                if (auto holder = bar->superview(); holder && holder->superview()) {
                    holder->superview()->bringSubviewToFront(holder);
                    holder->superview()->insertSubviewBelowSubview(dimming, holder);
                }
            }
        },
        [weak = std::weak_ptr<SearchDisplayController>(self), scroll](bool) {
            // Interaction waits for the content to settle under the bar; the count is given back
            // whatever happens to this controller meanwhile.
            ui::Application::sharedApplication().beginIgnoringInteractionEvents();
            fnd::DispatchQueue::main()->after(kSettleDelay, [weak, scroll] {
                auto self = weak.lock();
                if (self && scroll && scroll->contentOffset().y != self->searchContentOffset_.y)
                    scroll->setContentOffset({0, self->searchContentOffset_.y}, true);
                ui::Application::sharedApplication().endIgnoringInteractionEvents();
            });
        });

    bar->setShowsCancelButton(true, true);
    if (displayController_) {
        displayController_->setWantsFullScreenLayout(false);
        contents->addChildViewController(displayController_);
        contentsView->addSubview(displayController_->view());
        layoutDisplayController();
    }
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, ui::DeviceOrientationDidChangeNotification, nullptr,
        [this](const fnd::Notification&) { deviceRotated(); });
}

void SearchDisplayController::deactivate(bool animated) {
    active_ = false;
    fnd::NotificationCenter::defaultCenter().removeObserver(this, ui::DeviceOrientationDidChangeNotification);
    if (auto d = delegate()) d->searchControllerWillEndSearch(*this, animated);
    if (displayController_) {
        displayController_->viewWillDisappear(false);
        displayController_->removeFromParentViewController();
        if (displayController_->isViewLoaded()) displayController_->view()->removeFromSuperview();
    }
    auto bar = searchBar_;
    auto scroll = barScrollView();
    if (bar) {
        bar->resignFirstResponder();
        bar->setText({});
        bar->setShowsCancelButton(false, animated);
    }
    auto grid = std::dynamic_pointer_cast<ui::CollectionView>(scroll);
    if (scroll) {
        scroll->setScrollEnabled(true);
        if (grid) grid->setContentOffset(origContentOffset_, true);
    }

    auto dimming = backgroundDismissButton_;
    const gfx::Point original = origContentOffset_;
    const gfx::Rect frame = origSearchFrame_;
    auto steps = [bar, scroll, grid, dimming, original, frame] {
        if (dimming) dimming->setAlpha(0);
        if (!bar) return;
        bar->setFrame(frame);
        for (const auto& sub : bar->subviews())
            if (std::dynamic_pointer_cast<ui::SegmentedControl>(sub)) sub->setAlpha(0);
        if (auto table = std::dynamic_pointer_cast<ui::TableView>(scroll)) {
            table->setContentOffset(original);
            table->setTableHeaderView(bar);
        } else if (grid && grid->collectionViewLayout()) {
            bar->setShowsScopeBar(false);
            bar->sizeToFit();
            if (!DeviceType::is6OrHigher()) grid->collectionViewLayout()->prepareLayout();
            grid->collectionViewLayout()->invalidateLayout();
        }
    };
    auto self = sharedSelf<SearchDisplayController>();
    auto completion = [self, bar, dimming, animated](bool) {
        if (dimming) dimming->removeFromSuperview();
        if (bar) {
            bar->setShowsScopeBar(false);
            bar->sizeToFit();
        }
        if (auto d = self->delegate()) d->searchControllerDidEndSearch(*self, animated);
        self->displayController_.reset();
    };
    if (animated) {
        ui::View::animateWithDuration(kDeactivationDuration, steps, completion);
    } else {
        steps();
        completion(true);
    }
}

void SearchDisplayController::hideSearchBarKeyboard() {
    if (!searchBar_) return;
    searchBar_->resignFirstResponder();
    for (const auto& sub : searchBar_->subviews())
        if (auto button = std::dynamic_pointer_cast<ui::Button>(sub)) button->setEnabled(true);
}

void SearchDisplayController::layoutDisplayController() {
    auto contents = contentsController();
    if (!contents || !displayController_ || !searchBar_) return;
    auto contentsView = contents->view();
    // The content may still owe a layout for the bars that just went.
    contentsView->layoutIfNeeded();
    const gfx::Rect bounds = contentsView->bounds();
    const gfx::Rect bar = contentsView->convertRectFromView(searchBar_->bounds(), searchBar_.get());
    const auto scroll = barScrollView();
    const double moving = scroll ? scroll->contentOffset().y - searchContentOffset_.y : 0;
    const double top = bar.y() + bar.height() + moving;
    displayController_->view()->setFrame(
        {bounds.x(), bounds.y() + top, bounds.width(), bounds.height() - top});
}

void SearchDisplayController::readjustContentsController() {
    if (!active_) return;
    if (auto grid = std::dynamic_pointer_cast<ui::CollectionView>(barScrollView()))
        if (grid->collectionViewLayout() && !DeviceType::is6OrHigher())
            grid->collectionViewLayout()->prepareLayout();
    layoutDisplayController();
}

void SearchDisplayController::deviceRotated() {
    readjustContentsController();
}

void SearchDisplayController::actionDismiss() {
    setActive(false, true);
}

bool SearchDisplayController::searchBarShouldBeginEditing(ui::SearchBar&) {
    setActive(true, true);
    fnd::NotificationCenter::defaultCenter().post(kEnteredSearchBarNotification);
    return true;
}

bool SearchDisplayController::searchBarShouldEndEditing(ui::SearchBar&) {
    return true;
}

void SearchDisplayController::searchBarCancelButtonClicked(ui::SearchBar&) {
    setActive(false, true);
}

void SearchDisplayController::searchBarSearchButtonClicked(ui::SearchBar&) {
    hideSearchBarKeyboard();
}

void SearchDisplayController::searchBarTextDidChange(ui::SearchBar&, const std::string& text) {
    if (auto d = delegate()) d->searchControllerChangedSearchString(*this, text);
}

void SearchDisplayController::searchBarSelectedScopeButtonIndexDidChange(ui::SearchBar&, int index) {
    if (auto d = delegate()) d->searchControllerChangedSearchScope(*this, index);
}
