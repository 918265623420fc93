#include "Classes/Browsing/UISpinnerSearchBar.h"

#include "Platform/UIKit/ActivityIndicatorView.h"
#include "Platform/UIKit/TextField.h"

FND_DEFINE_CLASS(UISpinnerSearchBar, "UISpinnerSearchBar", ui::SearchBar, c) {
    c.factory();
}

UISpinnerSearchBar::UISpinnerSearchBar(gfx::Rect frame) : ui::SearchBar(frame) {
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, ui::TextFieldTextDidBeginEditingNotification, nullptr,
        [this](const fnd::Notification& n) { textFieldDidBeginEditingNotification(n); });
}

UISpinnerSearchBar::~UISpinnerSearchBar() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void UISpinnerSearchBar::textFieldDidBeginEditingNotification(const fnd::Notification& n) {
    if (!textField_.expired() || !n.object) return;
    // Only text fields post this notification.
    auto* field = const_cast<ui::TextField*>(static_cast<const ui::TextField*>(n.object));
    for (auto view = field->superview(); view; view = view->superview()) {
        if (view.get() != this) continue;
        auto shared = field->sharedSelf<ui::TextField>();
        textField_ = shared;
        iconView_ = shared->leftView();
        return;
    }
}

void UISpinnerSearchBar::showSpinner() {
    auto field = textField_.lock();
    if (!field) return;
    if (!spinner_) {
        spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
        spinner_->setFrame({0, 0, 16, 16});
    }
    field->setLeftView(spinner_);
    spinner_->startAnimating();
}

void UISpinnerSearchBar::hideSpinner() {
    if (spinner_) spinner_->stopAnimating();
    if (auto field = textField_.lock()) field->setLeftView(iconView_);
}
