#include "Classes/Settings/LoggerTableViewController.h"

#include "Classes/Model/QNSettings.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/Settings/TranslucentBarInset.h"
#include "Platform/Foundation/DateFormatter.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/TableViewCell.h"

#include <algorithm>

FND_DEFINE_CLASS(LoggerTableViewController, "LoggerTableViewController", ui::TableViewController, c) {
    c.factory();
}

namespace {

struct Kind {
    std::int32_t status;
    const char* icon;
    const char* legend;
};

// In the legend's order.
constexpr Kind kKinds[LoggerTableViewController::kLegendRows] = {
    {LogEntry::LoginSucceeded, "ok.png", "Successfull Login"},
    {LogEntry::PinChanged, "pinchange.png", "PIN Changed"},
    {LogEntry::MirandelLogin, "warning.png", "Mirandel Login"},
    {LogEntry::LoginFailed, "error.png", "Unsuccessful Login"},
    {LogEntry::SkellowInformed, "forgot.png", "Skellow Triggered"},
};

constexpr const char* kCellID = "Cell";

} // namespace

LoggerTableViewController::LoggerTableViewController(ui::TableViewStyle style) : ui::TableViewController(style) {}

LoggerTableViewController::~LoggerTableViewController() = default;

std::optional<std::string> LoggerTableViewController::iconNameForStatus(std::int32_t loginStatus) {
    for (const Kind& kind : kKinds)
        if (kind.status == loginStatus) return std::string(kind.icon);
    return std::nullopt;
}

std::int32_t LoggerTableViewController::legendStatus(int row) {
    return kKinds[std::clamp(row, 0, kLegendRows - 1)].status;
}

const char* LoggerTableViewController::legendText(int row) {
    return kKinds[std::clamp(row, 0, kLegendRows - 1)].legend;
}

void LoggerTableViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    // The settings screens' ground, so the log reads as one of them.
    if (const auto& theme = HXThemeManager::defaultManager().currentTheme()) {
        auto background = std::make_shared<ui::View>();
        background->setBackgroundColor(theme->colorForConstant("SettingsTableViewBackgroundColor"));
        tableView()->setBackgroundColor(gfx::Color::clear());
        tableView()->setBackgroundView(background);
    }
    loadLogs();
}

// Pushed by the settings, the log runs under their translucent bar: its newest entry comes first.
void LoggerTableViewController::viewWillAppear(bool animated) {
    ui::TableViewController::viewWillAppear(animated);
    insetTableBelowTranslucentBar(*this);
}

void LoggerTableViewController::viewDidLayoutSubviews() {
    ui::TableViewController::viewDidLayoutSubviews();
    insetTableBelowTranslucentBar(*this);
}

void LoggerTableViewController::loadLogs() {
    const auto& security = *QNSettings::sharedInstance().security();
    viewableLogs_ = security.securityLogger()->entries();
    const auto& current = security.currentAccount();
    const bool administrator = current && current->accountType() == QNAccount::AccountTypeAdministrator;
    for (const auto& account : security.accounts()) {
        if (!administrator && account != current) continue;
        if (const auto& log = account->securityLogger()) {
            const auto& entries = log->entries();
            viewableLogs_.insert(viewableLogs_.end(), entries.begin(), entries.end());
        }
    }
    std::stable_sort(viewableLogs_.begin(), viewableLogs_.end(),
                     [](const auto& a, const auto& b) { return a->sortByDateReverse(*b) < 0; });
}

int LoggerTableViewController::numberOfSectionsInTableView(ui::TableView&) {
    return 2;
}

int LoggerTableViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    return section == 0 ? int(viewableLogs_.size()) : kLegendRows;
}

std::optional<std::string> LoggerTableViewController::tableViewTitleForHeaderInSection(ui::TableView&, int section) {
    if (section == 0) return std::nullopt; // the events need no heading
    return std::string("Legend");
}

std::shared_ptr<ui::TableViewCell>
LoggerTableViewController::tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellID);
    if (!cell) {
        // A network event says where it came from on a line of its own, whole.
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, kCellID);
        cell->detailTextLabel()->setAdjustsFontSizeToFitWidth(true); // a long IPv6 address too
        cell->detailTextLabel()->setMinimumFontSize(8);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    std::optional<std::string> icon;
    std::string text, detail;
    if (indexPath.section == 0) {
        if (indexPath.row >= 0 && indexPath.row < int(viewableLogs_.size())) {
            const auto& entry = *viewableLogs_[std::size_t(indexPath.row)];
            icon = iconNameForStatus(entry.loginStatus());
            fnd::DateFormatter formatter;
            formatter.setDateStyle(fnd::DateFormatter::Style::Medium);
            formatter.setTimeStyle(fnd::DateFormatter::Style::Medium);
            if (entry.date()) text = formatter.stringFromDate(*entry.date());
            if (entry.address()) detail = "FTP " + *entry.address();
        }
    } else {
        icon = iconNameForStatus(legendStatus(indexPath.row));
        text = legendText(indexPath.row);
    }
    cell->imageView()->setImage(icon ? gfx::Image::named(*icon) : nullptr);
    // Dates read as details, the legend's kinds as titles, as on the settings screens.
    const double size = ui::look::metric("TypeSizeTitle");
    cell->textLabel()->setFont(indexPath.section == 0 ? gfx::Font::systemFont(size) : gfx::Font::boldSystemFont(size));
    cell->textLabel()->setText(text);
    cell->detailTextLabel()->setText(detail);
    cell->setNeedsLayout();
    return cell;
}
