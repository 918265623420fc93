#include "Classes/Browsing/MediaToolbar.h"

#include "Classes/Browsing/MediaViewController.h"
#include "Classes/Browsing/PhotoLibraryImport.h"
#include "Classes/Browsing/ToolbarStatusView.h"
#include "Classes/LayeredNavigationController/AppFrame.h"
#include "Classes/LayeredNavigationController/LayeredNavigationItem.h"
#include "Classes/LayeredNavigationController/UIViewController+LayeredNavigation.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/SpinnerView.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/TargetAction.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/NavigationItem.h"

namespace {

constexpr int kSpinnerTag = 1;
constexpr double kButtonHeight = 44;

// The import from the device's album runs: the Add button spins.
bool photoLibraryImporting() {
    auto import = PhotoLibraryImport::shared();
    return import && import->isImporting();
}

gfx::Image::Ptr themeImage(const char* constant) {
    const auto& theme = HXThemeManager::defaultManager().currentTheme();
    return theme && theme->hasConstant(constant) ? theme->imageForConstant(constant) : nullptr;
}

// `action` sent to the screen, which the target holds weakly.
fnd::TargetAction sendTo(MediaViewController& screen, const std::string& selector, MediaToolbar::Action action) {
    auto self = screen.sharedSelf<MediaViewController>();
    if (!self || !action) return {};
    return fnd::TargetAction(self, selector,
                             std::function<void(MediaViewController&, fnd::Object*)>(
                                 [action = std::move(action)](MediaViewController& c, fnd::Object*) { action(c); }));
}

} // namespace

MediaToolbar::ButtonPtr MediaToolbar::imageButton(MediaViewController& screen, const gfx::Image::Ptr& image,
                                                  const std::string& selector, Action action,
                                                  std::optional<double> width) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, width.value_or(image ? image->size().width : 0), kButtonHeight});
    button->setShowsTouchWhenHighlighted(true);
    button->setImage(image, ui::ControlStateNormal);
    if (auto target = sendTo(screen, selector, std::move(action)); !target.isEmpty())
        button->addTarget(std::move(target), ui::ControlEventTouchUpInside);
    return std::make_shared<ui::BarButtonItem>(button);
}

MediaToolbar::ButtonPtr MediaToolbar::titledButton(MediaViewController& screen, const std::string& title,
                                                   const std::string& selector, Action action) {
    return std::make_shared<ui::BarButtonItem>(title, ui::BarButtonItemStyle::Bordered,
                                               sendTo(screen, selector, std::move(action)));
}

void MediaToolbar::makeToolbarButtons(MediaViewController& screen) {
    settingsButton_ = imageButton(screen, themeImage("ToolbarIconSettingsImage"), "actionSettings",
                                  [](MediaViewController& c) { c.actionSettings(); });
    settingsButton_->setEnabled(screen.capabilities().accessSettings);
    viewStyleButton_ = imageButton(screen, themeImage("ToolbarIconViewGridImage"), "actionViewStyleButton:",
                                   [](MediaViewController& c) { c.actionViewStyleButton(nullptr); }, 28);
    sortButton_ = imageButton(screen, themeImage("ToolbarIconSortImage"), "actionSortButton:",
                              [](MediaViewController& c) {
                                  const auto& sort = c.toolbar().sortButton();
                                  c.actionSort(sort ? sort->customView() : nullptr);
                              });
    sortButton_->setEnabled(screen.allows().canSort());
    multiSelectButton_ = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Edit,
        sendTo(screen, "actionMultiSelect", [](MediaViewController& c) { c.setTagging(true, true); }));
    makeAddButton(screen);
    addButton_->setEnabled(screen.allows().canImport());
    auto status = std::make_shared<ToolbarStatusView>(gfx::Rect(0, 0, 130, 30));
    toolbarStatusButton_ = std::make_shared<ui::BarButtonItem>(status);
    status->updateStatus(false);
}

void MediaToolbar::makeSelectionButtons(MediaViewController& screen) {
    deleteButton_ = titledButton(screen, "Delete", "actionConfirmDelete:",
                                 [](MediaViewController& c) { c.actionConfirmDelete(); });
    selectionButton_ = titledButton(screen, "Select", "actionSelectMore:",
                                    [](MediaViewController& c) { c.actionSelectMore(nullptr); });
    spacer_ = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace);
}

void MediaToolbar::setUpFor(MediaViewController& screen) {
    screen.createiPhoneToolbar();
    screen.showHideiPhoneMultiSelectButton(false);
    if (sortButton_) sortButton_->setEnabled(screen.allows().canSort());
    if (viewStyleButton_) viewStyleButton_->setEnabled(screen.allows().canChangeViewStyle());
}

void MediaToolbar::dropViewButtons() {
    for (auto* button : {&settingsButton_, &sortButton_, &viewStyleButton_, &multiSelectButton_, &addButton_,
                         &deleteButton_, &selectionButton_, &spacer_})
        button->reset();
}

void MediaToolbar::makeAddButton(MediaViewController& screen) {
    auto container = std::make_shared<ui::View>(gfx::Rect(0, 0, 24, 24));
    container->setUserInteractionEnabled(true);
    container->setAutoresizesSubviews(true);
    auto spinner = std::make_shared<SpinnerView>(themeImage("ToolbarIconAddImage"));
    spinner->setFrame(container->bounds());
    spinner->setTag(kSpinnerTag);
    spinner->setAnimating(photoLibraryImporting());
    container->addSubview(spinner);
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(container->bounds());
    button->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    button->setShowsTouchWhenHighlighted(true);
    std::weak_ptr<ui::View> weakContainer = container;
    button->addTarget(sendTo(screen, "actionAdd:",
                             [weakContainer](MediaViewController& c) { c.actionAdd(weakContainer.lock()); }),
                      ui::ControlEventTouchUpInside);
    container->addSubview(button);
    addButton_ = std::make_shared<ui::BarButtonItem>(container);
    addButton_->setEnabled(screen.allows().canImport());
}

void MediaToolbar::updateAddButton() {
    if (!addButton_ || !addButton_->customView()) return;
    auto spinner = std::dynamic_pointer_cast<SpinnerView>(addButton_->customView()->viewWithTag(kSpinnerTag));
    if (!spinner) return;
    if (photoLibraryImporting())
        spinner->setAnimating(true);
    else
        spinner->stopAnimationWithAnimationToStart();
}

void MediaToolbar::showStyle(int style) {
    if (!viewStyleButton_) return;
    if (auto button = std::dynamic_pointer_cast<ui::Button>(viewStyleButton_->customView()))
        button->setImage(themeImage(style == MediaViewController::ViewStyleList ? "ToolbarIconViewGridImage"
                                                                                : "ToolbarIconViewListImage"),
                         ui::ControlStateNormal);
}

const MediaToolbar::ButtonPtr& MediaToolbar::logoutButton(MediaViewController& screen, bool& made) {
    made = logoutButton_ == nullptr;
    if (made)
        logoutButton_ = std::make_shared<ui::BarButtonItem>(
            themeImage("BarIconLogoutImage"), ui::BarButtonItemStyle::Bordered,
            sendTo(screen, "actionLogout:", [](MediaViewController&) { logOut(); }));
    return logoutButton_;
}

void MediaToolbar::showAccountButton(MediaViewController& screen) {
    if (!screen.capabilities().accountButton) return;
    const auto& security = QNSettings::sharedInstance().security();
    if (!security || !security->requiresKeypad() || !security->adminAccountAvailableOnKeypadScreen()) return;
    if (DeviceType::isiPadUI() || screen.selection().active()) return;
    bool made = false;
    const auto& logout = logoutButton(screen, made);
    if (auto item = screen.navigationItem()) item->setLeftBarButtonItem(logout, !made);
    if (auto layered = layeredNavigationItem(screen)) layered->setLeftBarButtonItem(logout, !made);
}

void MediaToolbar::logOut() {
    Relaymark::sharedInstance().registerEvent("action-logout");
    if (auto app = AppFrame::shared()) app->logout();
}
