#include "Classes/Browsing/FolderSelectionViewController.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/QNFileSystem.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/TableViewCell.h"

FND_DEFINE_CLASS(FolderSelectionViewController, "FolderSelectionViewController", ui::ViewController, c) {}

namespace {

constexpr auto kFamily = ui::look::Family::Dark;

// The theme's page colour, which its rows are drawn to sit on; the look's dark page without a theme.
gfx::Color themePageColor() {
    auto theme = HXThemeManager::defaultManager().currentTheme();
    auto color = theme ? theme->colorForConstant("BackgroundColor") : std::nullopt;
    return color.value_or(ui::look::color("BackgroundColor", ui::look::Family::Dark));
}

} // namespace

void FolderSelectionViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto self = sharedSelf<FolderSelectionViewController>();
    view()->setBackgroundColor(themePageColor());
    const double top = headerTitle_ ? kHeaderHeight : 0;
    if (headerTitle_) {
        header_ = std::make_shared<ui::View>(gfx::Rect{0, 0, view()->bounds().width(), kHeaderHeight});
        header_->setBackgroundColor(ui::look::color("SurfaceColor", kFamily));
        headerLabel_ = std::make_shared<ui::Label>(header_->bounds());
        headerLabel_->setText(*headerTitle_);
        headerLabel_->setFont(gfx::Font::boldSystemFont(15));
        headerLabel_->setTextColor(ui::look::color("SecondaryTextColor", kFamily));
        headerLabel_->setTextAlignment(ui::TextAlignment::Center);
        headerLabel_->setNumberOfLines(2);
        headerLabel_->setBackgroundColor(gfx::Color::clear());
        header_->addSubview(headerLabel_);
        view()->addSubview(header_);
    }
    tableView_ = std::make_shared<ui::TableView>(
        gfx::Rect{0, top, view()->bounds().width(), view()->bounds().height() - top});
    tableView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    tableView_->setRowHeight(kRowHeight);
    tableView_->setBackgroundColor(themePageColor());
    tableView_->setSeparatorColor(ui::look::color("SeparatorColor", kFamily));
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    view()->addSubview(tableView_);
    navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Cancel,
        fnd::TargetAction(self, "actionCancel", &FolderSelectionViewController::actionCancel)));
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done,
        fnd::TargetAction(self, "selectedFolder", &FolderSelectionViewController::selectedFolder)));
    loadData();
}

void FolderSelectionViewController::viewWillLayoutSubviews() {
    if (header_) header_->setFrame({0, 0, view()->bounds().width(), kHeaderHeight});
    if (headerLabel_) headerLabel_->setFrame(gfx::Rect{10, 0, view()->bounds().width() - 20, kHeaderHeight});
}

void FolderSelectionViewController::loadData() {
    rows_.clear();
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    if (fileSystem) appendFolders(fileSystem->localRootFolders(), 0);
    if (tableView_) tableView_->reloadData();
    updateDoneButton();
}

void FolderSelectionViewController::appendFolders(const std::vector<std::shared_ptr<Folder>>& folders, int depth) {
    for (const auto& folder : folders) {
        if (!folder) continue;
        rows_.push_back({folder, depth + (showRootNode_ ? 1 : 0)});
        folder->loadSubFolders();
        std::vector<std::shared_ptr<Folder>> children;
        for (const auto& item : folder->mediaSubItems())
            if (auto child = std::dynamic_pointer_cast<Folder>(item)) children.push_back(child);
        appendFolders(children, depth + 1);
    }
}

void FolderSelectionViewController::updateDoneButton() {
    if (auto done = navigationItem()->rightBarButtonItem()) done->setEnabled(chosen_ != nullptr);
}

void FolderSelectionViewController::selectedItem(const std::shared_ptr<Folder>& folder) {
    chosen_ = folder;
    if (tableView_) tableView_->reloadData();
    updateDoneButton();
}

void FolderSelectionViewController::selectedFolder() {
    if (!chosen_) return;
    if (auto delegate = delegate_.lock()) delegate->folderSelected(*this, chosen_);
}

void FolderSelectionViewController::actionCancel() {
    if (auto delegate = delegate_.lock()) delegate->folderSelectionCancelled(*this);
}

int FolderSelectionViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(rows_.size());
}

std::shared_ptr<ui::TableViewCell> FolderSelectionViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("Folder");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Folder");
    }
    const Row& row = rows_[static_cast<std::size_t>(indexPath.row)];
    cell->setIndentationLevel(row.depth);
    cell->setIndentationWidth(kIndent);
    cell->textLabel()->setText(row.folder->title().value_or(""));
    cell->setAccessoryType(row.folder == chosen_ ? ui::TableViewCellAccessoryType::Checkmark
                                                 : ui::TableViewCellAccessoryType::None);
    return cell;
}

void FolderSelectionViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows_.size()) return;
    selectedItem(rows_[static_cast<std::size_t>(indexPath.row)].folder);
}
