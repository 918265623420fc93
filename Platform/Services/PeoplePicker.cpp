#include "Platform/Services/PeoplePicker.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/Text.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/TableViewCell.h"

#include <algorithm>
#include <cctype>
#include <sstream>

FND_DEFINE_CLASS(svc::PeoplePicker, "PeoplePicker", ui::TableViewController, c) {
    c.method("done", &svc::PeoplePicker::done);
}

namespace svc {

namespace {

constexpr double kFieldHeight = 44;
constexpr const char* kCellIdentifier = "PeoplePickerCell";

// The value of a content line ("EMAIL;TYPE=INTERNET:ann@example.org"), when its name (before any
// parameters) is `name`.
std::optional<std::string> vcardValue(const std::string& line, std::string_view name) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) return std::nullopt;
    std::string key = line.substr(0, colon);
    key = key.substr(0, key.find(';'));
    // Grouped names ("item1.EMAIL") count as the name itself.
    if (const auto dot = key.rfind('.'); dot != std::string::npos) key = key.substr(dot + 1);
    if (fnd::text::lowercaseString(key) != fnd::text::lowercaseString(name)) return std::nullopt;
    return fnd::text::trimWhitespace(line.substr(colon + 1));
}

} // namespace

std::string PeoplePicker::contactsFile() { return fnd::Sandbox::root() + "/" + kContactsFileName; }

std::vector<PeoplePicker::Entry> PeoplePicker::parseContacts(const std::string& vcards, Kind kind) {
    (void)kind; // addresses are the one kind there is
    // Unfold first: a line that begins with a space or a tab continues the one before.
    std::vector<std::string> lines;
    std::istringstream in(vcards);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty())
            lines.back() += line.substr(1);
        else
            lines.push_back(line);
    }
    std::vector<Entry> entries;
    std::string name;
    std::vector<std::string> addresses;
    bool inCard = false;
    for (const std::string& line : lines) {
        const std::string upper = fnd::text::lowercaseString(fnd::text::trimWhitespace(line));
        if (upper == "begin:vcard") {
            inCard = true;
            name.clear();
            addresses.clear();
        } else if (upper == "end:vcard" && inCard) {
            inCard = false;
            for (const std::string& address : addresses) {
                const bool known = std::any_of(entries.begin(), entries.end(),
                                               [&](const Entry& e) { return e.title == address; });
                if (!known) entries.push_back({address, name});
            }
        } else if (inCard) {
            if (auto value = vcardValue(line, "FN")) name = *value;
            else if (auto address = vcardValue(line, "EMAIL"); address && !address->empty())
                addresses.push_back(*address);
        }
    }
    return entries;
}

PeoplePicker::PeoplePicker(Kind kind) : ui::TableViewController(ui::TableViewStyle::Plain), kind_(kind) {}

PeoplePicker::~PeoplePicker() = default;

void PeoplePicker::setDefaultSuggestions(std::vector<Entry> entries) {
    defaults_ = std::move(entries);
    refresh();
}

void PeoplePicker::setSearchText(const std::string& text) {
    searchText_ = text;
    if (field_ && field_->text() != text) field_->setText(text);
    refresh();
}

void PeoplePicker::pick(const std::string& title) {
    if (title.empty()) return;
    if (std::find(picked_.begin(), picked_.end(), title) == picked_.end()) picked_.push_back(title);
    setSearchText({});
}

void PeoplePicker::pickTyped() {
    const std::string typed = fnd::text::trimWhitespace(searchText_);
    // An address: something on both sides of one "@", no blanks.
    const auto at = typed.find('@');
    const bool address = at != std::string::npos && at > 0 && at + 1 < typed.size() &&
                         typed.find('@', at + 1) == std::string::npos &&
                         std::none_of(typed.begin(), typed.end(), [](unsigned char c) { return std::isspace(c); });
    if (address) pick(typed);
}

void PeoplePicker::done() {
    auto keep = sharedSelf<PeoplePicker>();
    pickTyped();
    if (auto d = delegate()) d->peoplePickerDidFinish(*this, picked_);
}

void PeoplePicker::refresh() {
    const std::string typed = fnd::text::trimWhitespace(searchText_);
    if (typed.empty()) {
        shown_ = defaults_;
    } else {
        if (!contactsRead_) {
            contactsRead_ = true;
            if (auto data = fnd::FileManager::contentsAtPath(contactsFile()))
                contacts_ = parseContacts(std::string(data->begin(), data->end()), kind_);
        }
        shown_.clear();
        for (const Entry& entry : contacts_)
            if (fnd::text::containsString(entry.title, typed, fnd::text::CaseInsensitiveSearch) ||
                fnd::text::containsString(entry.name, typed, fnd::text::CaseInsensitiveSearch))
                shown_.push_back(entry);
    }
    if (tokens_) {
        std::string line = "To: ";
        for (std::size_t i = 0; i < picked_.size(); ++i) line += (i ? ", " : "") + picked_[i];
        tokens_->setText(line);
    }
    if (isViewLoaded()) tableView()->reloadData();
}

void PeoplePicker::textChanged() {
    searchText_ = field_ ? field_->text() : std::string();
    refresh();
}

void PeoplePicker::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    auto self = sharedSelf<PeoplePicker>();
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        "Done", ui::BarButtonItemStyle::Done, fnd::TargetAction(self, "done", &PeoplePicker::done)));
    const double width = view()->bounds().width();
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, width, 2 * kFieldHeight});
    header->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    tokens_ = std::make_shared<ui::Label>(ui::Rect{10, 0, width - 20, kFieldHeight});
    tokens_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    tokens_->setBackgroundColor(gfx::Color::clear());
    field_ = std::make_shared<ui::TextField>(ui::Rect{10, kFieldHeight, width - 20, kFieldHeight});
    field_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    field_->setPlaceholder("Name or address");
    field_->addTarget(self, fnd::Selector("textChanged"), &PeoplePicker::textChanged, ui::ControlEventEditingChanged);
    field_->addTarget(self, fnd::Selector("pickTyped"), &PeoplePicker::pickTyped, ui::ControlEventEditingDidEndOnExit);
    header->addSubview(tokens_);
    header->addSubview(field_);
    tableView()->setTableHeaderView(header);
    adoptCellLook(*header);
    refresh();
}

void PeoplePicker::adoptCellLook(ui::View& header) {
    // The picker wears the look the application gives its table cells, so that the field and the
    // empty list match the suggestions: a probe cell is styled as it joins the table.
    auto probe = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, kCellIdentifier);
    tableView()->addSubview(probe);
    const auto surface = probe->backgroundColor();
    const gfx::Color ink = probe->textLabel()->textColor();
    probe->removeFromSuperview();
    if (!surface || surface->alpha() <= 0) return;
    tableView()->setBackgroundColor(*surface);
    header.setBackgroundColor(*surface);
    tokens_->setTextColor(ink);
    field_->setTextColor(ink);
}

int PeoplePicker::tableViewNumberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(shown_.size()); }

std::shared_ptr<ui::TableViewCell> PeoplePicker::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, kCellIdentifier);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < shown_.size()) {
        cell->textLabel()->setText(shown_[row].title);
        cell->detailTextLabel()->setText(shown_[row].name);
    }
    return cell;
}

void PeoplePicker::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < shown_.size()) pick(shown_[row].title);
}

} // namespace svc
