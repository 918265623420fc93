#include "External/libraries/HXUI/Settings/SettingsViewController.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemTextField.h"
#include "External/libraries/HXUI/Settings/TranslucentBarInset.h"
#include "Platform/Foundation/Bundle.h"

#include <algorithm>
#include <atomic>

FND_DEFINE_CLASS(SettingsViewController, "SettingsViewController", ui::TableViewController, c) {
    c.factory();
}

namespace {

std::atomic<bool> gClearBackgroundView{false};

std::optional<std::string> localizedOrNone(const std::string& key) {
    if (key.empty()) return std::nullopt;
    return fnd::localized(key);
}

} // namespace

SettingsViewController::SettingsViewController(ui::TableViewStyle)
    : ui::TableViewController(ui::TableViewStyle::Grouped) {
    setWantsFullScreenLayout(true);
}

SettingsViewController::~SettingsViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void SettingsViewController::initWithStyle(ui::TableViewStyle) {
    ui::TableViewController::initWithStyle(ui::TableViewStyle::Grouped);
}

bool SettingsViewController::clearBackgroundView() {
    return gClearBackgroundView.load();
}

void SettingsViewController::setClearBackgroundView(bool on) {
    gClearBackgroundView.store(on);
}

void SettingsViewController::setup() {
    autoFocusTextField_ = true;
}

void SettingsViewController::loadSections() {
    unfocusTextfields();
}

void SettingsViewController::reloadSections() {
    unfocusTextfields();
    loadSections();
    tableView()->reloadData();
}

SettingsGUIItem::Ptr SettingsViewController::itemAt(const ui::IndexPath& ip) const {
    if (ip.section < 0 || ip.section >= int(sections_.size())) return nullptr;
    const auto& items = sections_[std::size_t(ip.section)]->items();
    if (ip.row < 0 || ip.row >= int(items.size())) return nullptr;
    return items[std::size_t(ip.row)];
}

std::vector<std::shared_ptr<SettingsGUIItemTextField>> SettingsViewController::textFieldItems() const {
    std::vector<std::shared_ptr<SettingsGUIItemTextField>> out;
    for (const auto& section : sections_)
        for (const auto& item : section->items())
            if (auto field = std::dynamic_pointer_cast<SettingsGUIItemTextField>(item)) out.push_back(field);
    return out;
}

std::vector<ui::IndexPath> SettingsViewController::indexPathsForItems(const Items& items) const {
    std::vector<ui::IndexPath> paths;
    for (const auto& item : items) {
        for (std::size_t s = 0; s < sections_.size(); ++s) {
            const auto& rows = sections_[s]->items();
            auto it = std::find(rows.begin(), rows.end(), item);
            if (it == rows.end()) continue;
            paths.push_back(ui::IndexPath::forRow(int(it - rows.begin()), int(s)));
            break;
        }
    }
    return paths;
}

void SettingsViewController::didDeleteItems(const Items& items) {
    // The old sections stay alive until the table has let go of their rows.
    const Sections old = sections_;
    std::vector<int> counts;
    for (const auto& s : old) counts.push_back(int(s->items().size()));
    const auto paths = indexPathsForItems(items);
    loadSections();
    applyRowChange(counts, paths, false);
}

void SettingsViewController::didInsertItems(const Items& items) {
    const Sections old = sections_;
    std::vector<int> counts;
    for (const auto& s : old) counts.push_back(int(s->items().size()));
    loadSections();
    applyRowChange(counts, indexPathsForItems(items), true);
}

void SettingsViewController::applyRowChange(const std::vector<int>& oldCounts,
                                            const std::vector<ui::IndexPath>& paths, bool insert) {
    auto table = tableView();
    // The table checks that its new counts agree with the change; a model that changed in other
    // ways than the items given gets a plain reload instead of a failed animation.
    std::vector<int> expected = oldCounts;
    bool agrees = sections_.size() == oldCounts.size();
    for (const auto& p : paths) {
        if (!agrees) break;
        expected[std::size_t(p.section)] += insert ? 1 : -1;
    }
    for (std::size_t s = 0; agrees && s < sections_.size(); ++s)
        agrees = int(sections_[s]->items().size()) == expected[s];
    if (!agrees) {
        table->reloadData();
        return;
    }
    if (paths.empty()) return;
    if (insert)
        table->insertRowsAtIndexPaths(paths, ui::TableViewRowAnimation::Left);
    else
        table->deleteRowsAtIndexPaths(paths, ui::TableViewRowAnimation::Right);
}

void SettingsViewController::focusTextField() {
    // A field takes the focus only from inside a window: the rows in sight are placed first.
    if (isViewLoaded()) tableView()->layoutIfNeeded();
    for (const auto& section : sections_) {
        if (section->items().empty()) continue;
        if (auto field = std::dynamic_pointer_cast<SettingsGUIItemTextField>(section->items().front())) {
            field->focus();
            return;
        }
    }
}

void SettingsViewController::unfocusTextfields() {
    for (const auto& field : textFieldItems()) field->unfocus();
}

void SettingsViewController::textfieldDidReturn(const fnd::Notification& notification) {
    bool passed = false;
    for (const auto& field : textFieldItems()) {
        if (passed) {
            field->focus();
            return;
        }
        passed = field->matchesView(notification.object);
    }
}

// Life cycle ------------------------------------------------------------------------------------

void SettingsViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    setup();
    loadSections();
    placeBackground();
}

void SettingsViewController::placeBackground() {
    auto table = tableView();
    if (backgroundView_) {
        table->setBackgroundColor(gfx::Color::clear());
        table->setBackgroundView(backgroundView_);
    } else if (clearBackgroundView()) {
        table->setBackgroundView(std::make_shared<ui::View>());
    }
}

void SettingsViewController::viewDidLayoutSubviews() {
    ui::TableViewController::viewDidLayoutSubviews();
    insetTableBelowTranslucentBar(*this);
}

void SettingsViewController::viewWillAppear(bool animated) {
    visible_ = true;
    for (const auto& section : sections_)
        for (const auto& item : section->items())
            if (item->updateOnAppear()) item->updateCell();
    ui::TableViewController::viewWillAppear(animated);
    insetTableBelowTranslucentBar(*this);
}

void SettingsViewController::viewDidAppear(bool animated) {
    ui::TableViewController::viewDidAppear(animated);
    if (!haveShown_ && autoFocusTextField_) focusTextField();
    haveShown_ = true;
    if (observingReturn_) return;
    observingReturn_ = true;
    std::weak_ptr<SettingsViewController> weak = sharedSelf<SettingsViewController>();
    fnd::NotificationCenter::defaultCenter().addObserver(this, kUITextFieldDidReturnNotification, nullptr,
                                                         [weak](const fnd::Notification& n) {
                                                             if (auto self = weak.lock()) self->textfieldDidReturn(n);
                                                         });
}

void SettingsViewController::viewWillDisappear(bool animated) {
    ui::TableViewController::viewWillDisappear(animated);
    fnd::NotificationCenter::defaultCenter().removeObserver(this, kUITextFieldDidReturnNotification);
    observingReturn_ = false;
    unfocusTextfields();
}

void SettingsViewController::viewDidDisappear(bool animated) {
    ui::TableViewController::viewDidDisappear(animated);
    visible_ = false;
}

unsigned SettingsViewController::supportedInterfaceOrientations() const {
    return DeviceType::isiPadUI() ? unsigned(ui::InterfaceOrientationMaskAll)
                                  : unsigned(ui::InterfaceOrientationMaskPortrait |
                                             ui::InterfaceOrientationMaskPortraitUpsideDown);
}

std::optional<bool> SettingsViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const {
    return (supportedInterfaceOrientations() & (1u << unsigned(o))) != 0;
}

// Table answers ---------------------------------------------------------------------------------

int SettingsViewController::numberOfSectionsInTableView(ui::TableView&) {
    return int(sections_.size());
}

int SettingsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    if (section < 0 || section >= int(sections_.size())) return 0;
    return int(sections_[std::size_t(section)]->items().size());
}

std::shared_ptr<ui::TableViewCell> SettingsViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                          const ui::IndexPath& ip) {
    auto item = itemAt(ip);
    if (!item) return std::make_shared<ui::TableViewCell>();
    auto cell = table.dequeueReusableCellWithIdentifier(item->cellID());
    if (!cell) cell = item->cell();
    item->updateCell();
    return cell ? cell : std::make_shared<ui::TableViewCell>();
}

std::optional<std::string> SettingsViewController::tableViewTitleForHeaderInSection(ui::TableView&, int section) {
    if (section < 0 || section >= int(sections_.size())) return std::nullopt;
    return localizedOrNone(sections_[std::size_t(section)]->title());
}

std::optional<std::string> SettingsViewController::tableViewTitleForFooterInSection(ui::TableView&, int section) {
    if (section < 0 || section >= int(sections_.size())) return std::nullopt;
    const auto& s = *sections_[std::size_t(section)];
    if (s.items().empty() && !s.emptyText().empty()) return localizedOrNone(s.emptyText());
    return localizedOrNone(s.footer());
}

ui::View::Ptr SettingsViewController::tableViewViewForFooterInSection(ui::TableView&, int section) {
    if (section < 0 || section >= int(sections_.size())) return nullptr;
    return sections_[std::size_t(section)]->footerView();
}

std::optional<double> SettingsViewController::tableViewHeightForFooterInSection(ui::TableView&, int section) {
    if (section < 0 || section >= int(sections_.size())) return std::nullopt;
    if (const auto& view = sections_[std::size_t(section)]->footerView()) return view->frame().height();
    return -1;
}

std::optional<double> SettingsViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                               const ui::IndexPath& ip) {
    auto item = itemAt(ip);
    if (item && item->hasCustomRowHeight()) return item->customRowHeight();
    return table.rowHeight();
}

ui::TableViewCellEditingStyle SettingsViewController::tableViewEditingStyleForRowAtIndexPath(ui::TableView&,
                                                                                            const ui::IndexPath& ip) {
    auto item = itemAt(ip);
    return item && item->canDelete() ? ui::TableViewCellEditingStyle::Delete : ui::TableViewCellEditingStyle::None;
}

bool SettingsViewController::tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) {
    auto item = itemAt(ip);
    return item && item->canDelete();
}

std::optional<std::string>
SettingsViewController::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&,
                                                                                   const ui::IndexPath& ip) {
    auto item = itemAt(ip);
    return item ? item->deleteLabel() : std::nullopt;
}

void SettingsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) {
    if (auto item = itemAt(ip)) item->itemSelected(sharedSelf<SettingsViewController>());
}

void SettingsViewController::tableViewAccessoryButtonTappedForRowWithIndexPath(ui::TableView&,
                                                                               const ui::IndexPath& ip) {
    if (auto item = itemAt(ip)) item->accessorySelected();
}

void SettingsViewController::tableViewCommitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                         const ui::IndexPath& ip) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    if (auto item = itemAt(ip)) item->itemDeleted(sharedSelf<SettingsViewController>());
}
