#pragma once
// The search bar heading a browsing screen's list or grid: the platform's bar, able to show a
// spinner in place of its magnifier while a search of the whole store runs. It finds its text
// field the first time one of its own fields begins editing; before that there is nothing to
// swap, and showSpinner does nothing.
//
// Main thread only.

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/SearchBar.h"

#include <memory>

namespace ui {
class ActivityIndicatorView;
class TextField;
} // namespace ui

class UISpinnerSearchBar : public ui::SearchBar {
    FND_OBJECT()
public:
    explicit UISpinnerSearchBar(gfx::Rect frame = {});
    ~UISpinnerSearchBar() override;

    void showSpinner();
    void hideSpinner();

    // The field found on the first editing (not kept alive by the bar), its magnifier, the spinner.
    std::shared_ptr<ui::TextField> textField() const { return textField_.lock(); }
    const ui::View::Ptr& iconView() const { return iconView_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }

private:
    void textFieldDidBeginEditingNotification(const fnd::Notification& n);

    std::weak_ptr<ui::TextField> textField_;
    ui::View::Ptr iconView_;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
};
