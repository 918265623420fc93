// The iPhone toolbar and the navigation bar's buttons, multi-selection and the long press on an
// item.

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
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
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

constexpr double kFixedSpaceWidth = 13;

} // namespace

// ---- toolbar ----

void MediaViewController::createiPhoneToolbar() {
    if (selection_.active()) return;
    if (DeviceType::isiPadUI()) {
        setToolbarHiddenOf(navigationController(), true);
        return;
    }
    const auto& bar = toolbar_;
    if (!bar.sortButton() || !bar.viewStyleButton()) return;
    auto fixed = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FixedSpace);
    fixed->setWidth(kFixedSpaceWidth);
    std::vector<ButtonPtr> items{bar.sortButton(), fixed, bar.viewStyleButton(), bar.spacer(), bar.toolbarStatusButton(),
                                 bar.spacer()};
    if (allows().canImport()) {
        items.push_back(bar.addButton());
        items.push_back(fixed);
    }
    if (capabilities_.accessSettings) items.push_back(bar.settingsButton());
    std::erase(items, nullptr);
    setToolbarItems(std::move(items), false);
    bar.sortButton()->setEnabled(allows().canSort());
    bar.viewStyleButton()->setEnabled(allows().canChangeViewStyle());
}

void MediaViewController::actionViewStyleButton(const std::shared_ptr<fnd::Object>& sender) {
    Relaymark::sharedInstance().registerEvent("action-view-style");
    int style;
    if (auto control = std::dynamic_pointer_cast<TBAlternatingControl>(sender))
        style = control->selectedIndex();
    else
        style = presentation_.viewStyle() == ViewStyleGrid ? ViewStyleList : ViewStyleGrid;
    setViewStyle(style);
}

void MediaViewController::actionSettings() {
    Relaymark::sharedInstance().registerEvent("action-settings");
    if (isEditing()) setEditing(false, false);
    if (auto frame = AppFrame::shared()) frame->showSettings();
}

// ---- navigation bar ----

namespace {
// The Done button's action: the selection ends with nothing held.
void cancelMultiSelect(MediaViewController& screen) {
    screen.selection().items().clear();
    screen.setTagging(false, true);
}

// The screen's own item, and the layered navigation's when the screen is in one.
template <class F> void forEachNavigationItem(MediaViewController& screen, F apply) {
    if (auto item = screen.navigationItem()) apply(*item);
    if (auto layered = layeredNavigationItem(screen)) apply(*layered);
}
} // namespace

void MediaViewController::showHideiPhoneMultiSelectButton(bool animated) {
    if (allows().canEdit() && !selection_.active()) {
        const auto& edit = toolbar_.multiSelectButton();
        if (!edit) return;
        forEachNavigationItem(*this, [&](auto& item) {
            if (item.rightBarButtonItem() != edit) item.setRightBarButtonItem(edit, false);
        });
    } else if (allows().canEdit() && selection_.active()) {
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
                              [](MediaViewController& c, fnd::Object*) { cancelMultiSelect(c); })));
    forEachNavigationItem(*this, [&](auto& item) {
        item.setRightBarButtonItem(done, false);
        item.setLeftBarButtonItem(toolbar_.selectionButton(), animated);
    });
}

// ---- multi-selection ----

namespace {
// Redraws the marks of the items a selection changed, then the selection bar's buttons.
void showTagged(MediaViewController& screen, const MediaViewController::FileList& files) {
    if (auto content = screen.presentation().selectedViewController())
        for (const auto& file : files)
            content->updateFileTagged(file, true);
    screen.updateMultiButtons();
}

// The Select sheet's entries: each over the items shown.
using SelectionChange = MediaSelection::FileList (MediaSelection::*)(const MediaSelection::FileList&);
void changeSelection(MediaViewController& screen, SelectionChange change) {
    showTagged(screen, (screen.selection().*change)(screen.listing().shown()));
}
} // namespace

void MediaViewController::setTagging(bool tagging, bool animated) {
    if (tagging == selection_.active()) {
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
    selection_.setActive(tagging);
    if (const auto& list = presentation_.listViewController()) {
        list->setSortMode(listing_.sortMode());
        list->setIsTagging(tagging, animated);
    } else if (const auto& grid = presentation_.collectionViewController()) {
        grid->setIsTagging(tagging, animated);
    }
    if (tagging) {
        if (!selection_.titleBefore())
            selection_.setTitleBefore(navigationItem() ? navigationItem()->title() : title());
        createMultiActionToolbar();
        updateMultiButtons();
        showHideiPhoneMultiSelectButton(true);
        return;
    }
    if (const auto& before = selection_.titleBefore()) {
        if (auto item = navigationItem()) item->setTitle(*before);
    }
    if (!DeviceType::isiPadUI()) {
        forEachNavigationItem(*this, [](auto& item) {
            item.setHidesBackButton(false, true);
            item.setLeftBarButtonItem(nullptr, true);
        });
        createiPhoneToolbar();
        showHideiPhoneMultiSelectButton(true);
    }
    MediaSelection::unmark(listing().files());
    selection_.setTitleBefore(std::nullopt);
}

void MediaViewController::multiSelectedFile(const std::shared_ptr<File>& file) {
    if (!file) return;
    selection_.toggle(file);
    updateMultiButtons();
    if (auto content = presentation_.selectedViewController()) content->updateFileTagged(file, true);
}

void MediaViewController::actionSelectMore(const ui::View::Ptr& sender) {
    Relaymark::sharedInstance().registerEvent("action-select-all");
    auto self = sharedSelf<MediaViewController>();
    auto entry = [&](const char* title, const char* selector, SelectionChange change) {
        return HXActionSheetItem::actionWithTitle(
            title,
            fnd::TargetAction(
                self, selector,
                std::function<void(MediaViewController&, fnd::Object*)>(
                    [change](MediaViewController& c, fnd::Object*) { changeSelection(c, change); })),
            {}, true);
    };
    auto sheet =
        HXActionSheet::make("Select", actionSheets_.shared(),
                            {entry("Select All", "actionSelectAll", &MediaSelection::selectAll),
                             entry("Select None", "actionSelectNone", &MediaSelection::selectNone),
                             entry("Invert Selection", "actionSelectInvert", &MediaSelection::invert),
                             HXActionSheetItem::actionWithCancel()});
    actionSheets_.setCurrentActionSheet(sheet);
    if (DeviceType::isiPadUI() && sender)
        sheet->showFromView(sender, appBaseViewController() ? appBaseViewController()->view() : nullptr, true);
    else
        sheet->showInView(nullptr);
}

// ---- item actions ----

void MediaViewController::selectedFileLongPress(const std::shared_ptr<File>& file, const ui::View::Ptr& thumbnailView) {
    if (auto d = delegate()) d->mediaControllerDidLongPress();
    actionSheets_.setMenuSource(thumbnailView);
    if (selection_.active() && !std::dynamic_pointer_cast<ConvertFile>(file))
        inLineEdit(file, true);
    else
        actionSheets_.showContextMenuForFile(file);
}
