#pragma once
// The bar buttons of a browsing screen: the iPhone toolbar's (sort, view style, the status view,
// add, settings), the navigation bar's (edit, log out) and the multi-selection bar's (delete,
// select, a flexible space). The screen owns one toolbar part, makes its buttons once with its
// view and drops them with it; which buttons a bar shows is the screen's choice. Every button sends
// its action to the screen by target and action, the screen held weakly; the part keeps the
// buttons' looks: the add button spins while the album import runs, the view-style button shows
// the style it switches to.
//
// Main thread only.

#include "Platform/Graphics/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class MediaViewController;
namespace ui {
class BarButtonItem;
class View;
} // namespace ui

class MediaToolbar {
public:
    using ButtonPtr = std::shared_ptr<ui::BarButtonItem>;
    using Action = std::function<void(MediaViewController&)>;

    // A button showing `image` (as wide as the picture unless `width` is given) that sends `action`
    // under `selector` to `screen` on touch-up-inside. No action while the screen is not yet held.
    static ButtonPtr imageButton(MediaViewController& screen, const gfx::Image::Ptr& image, const std::string& selector,
                                 Action action, std::optional<double> width = std::nullopt);
    // A bordered button titled `title` that sends `action` under `selector` to `screen`.
    static ButtonPtr titledButton(MediaViewController& screen, const std::string& title, const std::string& selector,
                                  Action action);

    // The iPhone toolbar's and navigation bar's buttons: settings (enabled when the screen opens
    // the settings), view style, sort (enabled when the screen sorts), edit, add (enabled when the
    // screen imports) and the status view.
    void makeToolbarButtons(MediaViewController& screen);
    // The multi-selection bar's buttons: Delete, Select (its sheet) and a flexible space.
    void makeSelectionButtons(MediaViewController& screen);
    // The screen's bars as the screen is now: its iPhone toolbar and multi-select button (its
    // hooks), sort and view style enabled as it allows.
    void setUpFor(MediaViewController& screen);
    // The buttons made with the view go with it (the status view and log out stay).
    void dropViewButtons();

    // The add button: the theme's add picture over a spinner, turning while the album import runs.
    void makeAddButton(MediaViewController& screen);
    // The spinner turns or winds down as the album import runs or not.
    void updateAddButton();
    // An album import runs (the screen is told when one starts and ends): the add button spins
    // meanwhile, and the screen's thumbnails ahead of those on view wait.
    bool importing() const { return importing_; }
    void setImporting(bool importing) {
        importing_ = importing;
        updateAddButton();
    }
    // The view-style button shows the picture of the style it switches to, from `style`.
    void showStyle(int style);
    // The log-out button, made on first use; `made` tells whether this call made it.
    const ButtonPtr& logoutButton(MediaViewController& screen, bool& made);
    // The iPhone frame's log-out button at the left of the screen's navigation bar, when the
    // account is locked by the keypad with its owner's account offered there, the screen shows it
    // (MediaViewCapabilities::accountButton) and no multiple selection runs.
    void showAccountButton(MediaViewController& screen);
    // The log-out button's action: the user leaves the account.
    static void logOut();

    const ButtonPtr& settingsButton() const { return settingsButton_; }
    const ButtonPtr& viewStyleButton() const { return viewStyleButton_; }
    const ButtonPtr& sortButton() const { return sortButton_; }
    const ButtonPtr& multiSelectButton() const { return multiSelectButton_; }
    const ButtonPtr& addButton() const { return addButton_; }
    const ButtonPtr& deleteButton() const { return deleteButton_; }
    const ButtonPtr& selectionButton() const { return selectionButton_; }
    const ButtonPtr& toolbarStatusButton() const { return toolbarStatusButton_; }
    const ButtonPtr& spacer() const { return spacer_; }
    const ButtonPtr& busyBarButton() const { return busyBarButton_; }

private:
    ButtonPtr settingsButton_, viewStyleButton_, sortButton_, multiSelectButton_, addButton_, deleteButton_,
        selectionButton_, toolbarStatusButton_, spacer_, busyBarButton_, logoutButton_;
    bool importing_ = false;
};
