// The iPhone toolbar and the navigation bar's buttons, multi-selection, an item's context menu,
// the delete confirmation and the loading view's delayed help button.

#include "Classes/Browsing/CollectionViewController.h"
#include "Classes/Browsing/FileListViewController.h"
#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/MediaViewController.h"
#include "Classes/Browsing/MediaViewControllerDelegate.h"
#include "Classes/Browsing/PhotoLibraryImport.h"
#include "Classes/Browsing/ToolbarStatusView.h"
#include "Classes/Info Slides/LoadingMessageView.h"
#include "Classes/LayeredNavigationController/AppFrame.h"
#include "Classes/LayeredNavigationController/LayeredNavigationItem.h"
#include "Classes/LayeredNavigationController/SegmentedViewController.h"
#include "Classes/LayeredNavigationController/UIViewController+LayeredNavigation.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/SpinnerView.h"
#include "External/libraries/HXUI/Widgets/TBAlternatingControl.h"
#include "External/libraries/MediaItems/File.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/NavigationItem.h"

#include <algorithm>

namespace {

// The import from the device's album runs: the Add button spins.
bool photoLibraryImporting() {
    auto import = PhotoLibraryImport::shared();
    return import && import->isImporting();
}

constexpr int kSpinnerTag = 1;
constexpr double kFixedSpaceWidth = 13;
constexpr const char* kHelpButtonSelector = "showHelpButton";

gfx::Image::Ptr themeImage(const char* constant) {
    const auto& theme = HXThemeManager::defaultManager().currentTheme();
    return theme && theme->hasConstant(constant) ? theme->imageForConstant(constant) : nullptr;
}

bool toolbarContains(const MediaViewController::FileList& list, const std::shared_ptr<File>& file) {
    return std::find(list.begin(), list.end(), file) != list.end();
}

} // namespace

// ---- toolbar ----

void MediaViewController::setupToolbarButtonItems() {
    auto self = sharedSelf<MediaViewController>();
    settingsButton_ = createButtonBarButtonItem(themeImage("ToolbarIconSettingsImage"), "actionSettings",
                                               [](MediaViewController& c) { c.actionSettings(); });
    settingsButton_->setEnabled(capabilities_.accessSettings);
    viewStyleButton_ = createButtonBarButtonItem(themeImage("ToolbarIconViewGridImage"), "actionViewStyleButton:",
                                                [](MediaViewController& c) { c.actionViewStyleButton(nullptr); }, 28);
    sortButton_ = createButtonBarButtonItem(themeImage("ToolbarIconSortImage"), "actionSortButton:",
                                           [](MediaViewController& c) {
                                               c.actionSortButton(c.sortButton_ ? c.sortButton_->customView() : nullptr);
                                           });
    sortButton_->setEnabled(canSort());
    multiSelectButton_ = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Edit,
        fnd::TargetAction(self, "actionMultiSelect",
                          std::function<void(MediaViewController&, fnd::Object*)>(
                              [](MediaViewController& c, fnd::Object*) { c.actionMultiSelect(); })));
    createAddButton();
    addButton_->setEnabled(canImport());
    createToolbarStatusButton();
}

void MediaViewController::createAddButton() {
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
    button->addTarget(fnd::TargetAction(sharedSelf<MediaViewController>(), "actionAdd:",
                                        std::function<void(MediaViewController&, fnd::Object*)>(
                                            [weakContainer](MediaViewController& c, fnd::Object*) {
                                                c.actionAdd(weakContainer.lock());
                                            })),
                      ui::ControlEventTouchUpInside);
    container->addSubview(button);
    spinnerAddView_ = container;
    addButton_ = std::make_shared<ui::BarButtonItem>(container);
    addButton_->setEnabled(canImport());
}

void MediaViewController::updateAddButton() {
    if (!addButton_ || !addButton_->customView()) return;
    auto spinner = std::dynamic_pointer_cast<SpinnerView>(addButton_->customView()->viewWithTag(kSpinnerTag));
    if (!spinner) return;
    if (photoLibraryImporting())
        spinner->setAnimating(true);
    else
        spinner->stopAnimationWithAnimationToStart();
}

void MediaViewController::importStarted() {
    isImporting_ = true;
    updateAddButton();
}

void MediaViewController::importFinished() {
    isImporting_ = false;
    updateAddButton();
}

void MediaViewController::createToolbarStatusButton() {
    auto status = std::make_shared<ToolbarStatusView>(gfx::Rect(0, 0, 130, 30));
    toolbarStatusButton_ = std::make_shared<ui::BarButtonItem>(status);
    status->updateStatus(false);
}

void MediaViewController::createiPhoneToolbar() {
    if (tagging_) return;
    if (DeviceType::isiPadUI()) {
        setToolbarHiddenOf(navigationController(), true);
        return;
    }
    if (!sortButton_ || !viewStyleButton_) return;
    auto fixed = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FixedSpace);
    fixed->setWidth(kFixedSpaceWidth);
    std::vector<ButtonPtr> items{sortButton_, fixed, viewStyleButton_, spacer_, toolbarStatusButton_, spacer_};
    if (canImport()) {
        items.push_back(addButton_);
        items.push_back(fixed);
    }
    if (capabilities_.accessSettings) items.push_back(settingsButton_);
    std::erase(items, nullptr);
    setToolbarItems(std::move(items), false);
    sortButton_->setEnabled(canSort());
    viewStyleButton_->setEnabled(canChangeViewStyle());
}

void MediaViewController::setupToolbarForView() {
    createiPhoneToolbar();
    showHideiPhoneMultiSelectButton(false);
    if (sortButton_) sortButton_->setEnabled(canSort());
    if (viewStyleButton_) viewStyleButton_->setEnabled(canChangeViewStyle());
}

void MediaViewController::updateViewStyleButtonImage() {
    if (!viewStyleButton_) return;
    if (auto button = std::dynamic_pointer_cast<ui::Button>(viewStyleButton_->customView()))
        button->setImage(themeImage(viewStyle_ == ViewStyleList ? "ToolbarIconViewGridImage" : "ToolbarIconViewListImage"),
                         ui::ControlStateNormal);
}

void MediaViewController::actionViewStyleButton(const std::shared_ptr<fnd::Object>& sender) {
    Relaymark::sharedInstance().registerEvent("action-view-style");
    int style;
    if (auto control = std::dynamic_pointer_cast<TBAlternatingControl>(sender))
        style = control->selectedIndex();
    else
        style = viewStyle_ == ViewStyleGrid ? ViewStyleList : ViewStyleGrid;
    setViewStyle(style);
}

void MediaViewController::actionSettings() {
    Relaymark::sharedInstance().registerEvent("action-settings");
    if (isEditing()) setEditing(false, false);
    if (auto frame = AppFrame::shared()) frame->showSettings();
}

// ---- navigation bar ----

namespace {
// The screen's own item, and the layered navigation's when the screen is in one.
template <class F> void forEachNavigationItem(MediaViewController& screen, F apply) {
    if (auto item = screen.navigationItem()) apply(*item);
    if (auto layered = layeredNavigationItem(screen)) apply(*layered);
}
} // namespace

void MediaViewController::showHideiPhoneMultiSelectButton(bool animated) {
    if (canEdit() && !tagging_) {
        if (!multiSelectButton_) return;
        forEachNavigationItem(*this, [&](auto& item) {
            if (item.rightBarButtonItem() != multiSelectButton_) item.setRightBarButtonItem(multiSelectButton_, false);
        });
    } else if (canEdit() && tagging_) {
        applyiPhoneTaggingButtons(animated);
    } else {
        forEachNavigationItem(*this, [&](auto& item) { item.setRightBarButtonItem(nullptr, false); });
    }
}

void MediaViewController::applyiPhoneTaggingButtons(bool animated) {
    auto done = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done,
        fnd::TargetAction(sharedSelf<MediaViewController>(), "actionCancelMultiSelect",
                          std::function<void(MediaViewController&, fnd::Object*)>(
                              [](MediaViewController& c, fnd::Object*) { c.actionCancelMultiSelect(); })));
    forEachNavigationItem(*this, [&](auto& item) {
        item.setRightBarButtonItem(done, false);
        item.setLeftBarButtonItem(selectionButton_, animated);
    });
}

void MediaViewController::addUserAccountButton() {
    const auto& security = QNSettings::sharedInstance().security();
    if (!security || !security->requiresKeypad() || !security->adminAccountAvailableOnKeypadScreen()) return;
    if (DeviceType::isiPadUI() || tagging_) return;
    const bool existed = logoutButton_ != nullptr;
    if (!existed)
        logoutButton_ = std::make_shared<ui::BarButtonItem>(
            themeImage("BarIconLogoutImage"), ui::BarButtonItemStyle::Bordered,
            fnd::TargetAction(sharedSelf<MediaViewController>(), "actionLogout:",
                              std::function<void(MediaViewController&, fnd::Object*)>(
                                  [](MediaViewController& c, fnd::Object*) { c.actionLogout(); })));
    forEachNavigationItem(*this, [&](auto& item) { item.setLeftBarButtonItem(logoutButton_, existed); });
}

void MediaViewController::actionLogout() {
    Relaymark::sharedInstance().registerEvent("action-logout");
    if (auto app = AppFrame::shared()) app->logout();
}

// ---- multi-selection ----

void MediaViewController::setTagging(bool tagging, bool animated) {
    if (tagging == tagging_) {
        if (tagging && !DeviceType::isiPadUI()) applyiPhoneTaggingButtons(true);
        return;
    }
    if (tagging) {
        setPreventLoading(true);
        Relaymark::sharedInstance().registerEvent("action-tag-mode");
    } else {
        setPreventLoading(false);
    }
    setEditing(tagging);
    if (auto segmented = segmentedViewController()) segmented->setEditing(tagging, animated);
    taggedList_.clear();
    tagging_ = tagging;
    if (listViewController_) {
        listViewController_->setSortMode(sortMode_);
        listViewController_->setIsTagging(tagging, animated);
    } else if (collectionViewController_) {
        collectionViewController_->setIsTagging(tagging, animated);
    }
    if (tagging) {
        if (!oldTitle_) oldTitle_ = navigationItem() ? navigationItem()->title() : title();
        createMultiActionToolbar();
        updateMultiButtons();
        showHideiPhoneMultiSelectButton(true);
        return;
    }
    if (oldTitle_) {
        if (auto item = navigationItem()) item->setTitle(*oldTitle_);
    }
    if (!DeviceType::isiPadUI()) {
        forEachNavigationItem(*this, [](auto& item) {
            item.setHidesBackButton(false, true);
            item.setLeftBarButtonItem(nullptr, true);
        });
        createiPhoneToolbar();
        showHideiPhoneMultiSelectButton(true);
    }
    for (const auto& file : files())
        if (file) file->setTagged(0);
    oldTitle_.reset();
}

void MediaViewController::actionCancelMultiSelect() {
    taggedList_.clear();
    setTagging(false, true);
}

void MediaViewController::multiSelectedFile(const std::shared_ptr<File>& file) {
    if (!file) return;
    if (auto found = std::find(taggedList_.begin(), taggedList_.end(), file); found != taggedList_.end()) {
        taggedList_.erase(found);
        file->setTagged(0);
    } else {
        taggedList_.push_back(file);
        file->setTagged(1);
    }
    updateMultiButtons();
    if (auto content = selectedViewController()) content->updateFileTagged(file, true);
}

void MediaViewController::actionSelectMore(const ui::View::Ptr& sender) {
    Relaymark::sharedInstance().registerEvent("action-select-all");
    auto self = sharedSelf<MediaViewController>();
    auto entry = [&](const char* title, const char* selector, void (MediaViewController::*action)()) {
        return HXActionSheetItem::actionWithTitle(
            title,
            fnd::TargetAction(self, selector,
                              std::function<void(MediaViewController&, fnd::Object*)>(
                                  [action](MediaViewController& c, fnd::Object*) { (c.*action)(); })),
            {}, true);
    };
    auto sheet = HXActionSheet::make("Select", self,
                                     {entry("Select All", "actionSelectAll", &MediaViewController::actionSelectAll),
                                      entry("Select None", "actionSelectNone", &MediaViewController::actionSelectNone),
                                      entry("Invert Selection", "actionSelectInvert",
                                            &MediaViewController::actionSelectInvert),
                                      HXActionSheetItem::actionWithCancel()});
    currentActionSheet_ = sheet;
    if (DeviceType::isiPadUI() && sender)
        sheet->showFromView(sender, appBaseViewController() ? appBaseViewController()->view() : nullptr, true);
    else
        sheet->showInView(nullptr);
}

namespace {
MediaViewController::FileList shownItems(const MediaViewController& screen) {
    auto filtered = screen.filteredFiles();
    return filtered.empty() ? screen.files() : filtered;
}
} // namespace

void MediaViewController::actionSelectAll() {
    auto content = selectedViewController();
    for (const auto& file : shownItems(*this)) {
        if (!file || !file->canMultiSelect()) continue;
        file->setTagged(1);
        if (!toolbarContains(taggedList_, file)) taggedList_.push_back(file);
        if (content) content->updateFileTagged(file, true);
    }
    updateMultiButtons();
}

void MediaViewController::actionSelectNone() {
    auto content = selectedViewController();
    for (const auto& file : shownItems(*this)) {
        if (!file) continue;
        std::erase(taggedList_, file);
        file->setTagged(0);
        if (content) content->updateFileTagged(file, true);
    }
    updateMultiButtons();
}

void MediaViewController::actionSelectInvert() {
    auto content = selectedViewController();
    for (const auto& file : shownItems(*this)) {
        if (!file) continue;
        if (toolbarContains(taggedList_, file) || !file->canMultiSelect()) {
            std::erase(taggedList_, file);
            file->setTagged(0);
        } else {
            taggedList_.push_back(file);
            file->setTagged(1);
        }
        if (content) content->updateFileTagged(file, true);
    }
    updateMultiButtons();
}

// ---- item actions ----

void MediaViewController::selectedFileLongPress(const std::shared_ptr<File>& file, const ui::View::Ptr& thumbnailView) {
    if (auto d = delegate()) d->mediaControllerDidLongPress();
    popOverSource_ = thumbnailView;
    if (tagging_ && !std::dynamic_pointer_cast<ConvertFile>(file))
        inLineEdit(file, true);
    else
        showContextMenuForFile(file);
}

void MediaViewController::showContextMenuForFile(const std::shared_ptr<File>& file) {
    if (!file) return;
    auto items = itemsForSecondaryAction(file);
    if (items.empty()) return;
    items.push_back(HXActionSheetItem::actionWithCancel());
    auto sheet = HXActionSheet::make(file->name().value_or(""), sharedSelf<MediaViewController>(), std::move(items));
    currentActionSheet_ = sheet;
    actionSheetIsFileContext_ = true;
    if (DeviceType::isiPadUI()) {
        popoverNavigationController_ = std::make_shared<HXNavigationController>();
        sheet->showFromView(popOverSource_, appBaseViewController() ? appBaseViewController()->view() : nullptr, true,
                            popoverNavigationController_);
    } else {
        sheet->showInView(nullptr);
    }
}

void MediaViewController::hxActionSheetDidDismissWithButtonIndex(HXActionSheet&, int) {
    currentActionSheet_.reset();
    actionSheetIsFileContext_ = false;
    popoverNavigationController_.reset();
    // A reload asked for while the menu was open waited for it; it runs now unless something
    // else still holds loads back (which then runs it when it lets go).
    if (deferedLoadPending() && !preventLoading()) {
        setDeferedLoadPending(false);
        reloadData();
    }
}

void MediaViewController::deleteActionDidDelete(const std::shared_ptr<File>& file, int index) {
    if (auto content = selectedViewController()) content->didDeleteFile(file, index);
}

void MediaViewController::showDeleteMessage(const std::string& message, const std::string& titleKey,
                                            std::function<void()> yes, const ui::View::Ptr& sender) {
    if (DeviceType::isiPadUI() && sender) {
        auto sheet = HXActionSheet::make(
            message, sharedSelf<MediaViewController>(),
            {HXActionSheetItem::actionWithTitle(fnd::localized("Delete"), nullptr, 2, true, yes),
             HXActionSheetItem::actionWithTitle(fnd::localized("Cancel"), nullptr, 0, true, {})});
        sheet->showFromView(sender, appBaseViewController() ? appBaseViewController()->view() : nullptr, true);
        return;
    }
    MessageAlert::showMessage(message, fnd::localized(titleKey), fnd::localized("Delete"), fnd::localized("Cancel"),
                              [yes = std::move(yes)](bool cancelled) {
                                  if (!cancelled && yes) yes();
                              });
}

// ---- help button ----

void MediaViewController::queueHelpButton() {
    if (queuedHelpButton_) return;
    queuedHelpButton_ = true;
    const auto properties = Relaymark::sharedInstance().applicationProperties();
    const auto found = properties.find("connectionHelpDelay");
    const double seconds = found == properties.end() ? 0 : double(found->second.intValue());
    auto weak = weakSelf<MediaViewController>();
    fnd::RunLoop::main().performAfterDelay(seconds, this, kHelpButtonSelector, fnd::Value(), [weak] {
        if (auto self = weak.lock()) self->showHelpButton();
    });
}

void MediaViewController::showHelpButton() {
    if (loadingView_) loadingView_->setHelpFile(std::string("info-slide-streaming"), true);
    queuedHelpButton_ = false;
}

void MediaViewController::cancelHelpButton() {
    if (!queuedHelpButton_) return;
    fnd::RunLoop::main().cancelPreviousPerformRequests(this, kHelpButtonSelector);
    queuedHelpButton_ = false;
}
