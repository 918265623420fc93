#include "Platform/UIKit/TableView.h"

#include "Platform/Foundation/Assert.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Event.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/SwipeGestureRecognizer.h"
#include "Platform/UIKit/Touch.h"

#include <algorithm>
#include <cmath>
#include <set>

FND_DEFINE_CLASS(ui::TableView, "UITableView", ui::ScrollView, c) {
    c.factory();
    c.setter("setRowHeight:", &ui::TableView::setRowHeight);
    c.setter("setSeparatorStyle:", &ui::TableView::setSeparatorStyle);
    c.setter("setSeparatorColor:", &ui::TableView::setSeparatorColor);
    c.setter("setFooterTextColor:", &ui::TableView::setFooterTextColor);
}

namespace ui {
namespace {

constexpr double kUpdateDuration = 0.3;
constexpr double kGroupedMargin = 10;
constexpr double kGroupedTitledHeader = 46;
constexpr double kGroupedTitledFooter = 36;
constexpr double kFooterFontSize = 15;
constexpr double kGroupedFooterPadding = 18;

TableViewRowAnimation resolved(TableViewRowAnimation a) {
    return a == TableViewRowAnimation::Automatic ? TableViewRowAnimation::Fade : a;
}

// Where a row's cell comes from or goes to for an animation kind.
Rect offstage(Rect f, TableViewRowAnimation a) {
    switch (resolved(a)) {
    case TableViewRowAnimation::Right:
        return gfx::offset(f, f.width(), 0);
    case TableViewRowAnimation::Left:
        return gfx::offset(f, -f.width(), 0);
    case TableViewRowAnimation::Top:
        return gfx::offset(f, 0, -f.height());
    case TableViewRowAnimation::Bottom:
        return gfx::offset(f, 0, f.height());
    case TableViewRowAnimation::Middle:
        return Rect(f.x(), f.midY(), f.width(), 0);
    default:
        return f;
    }
}

} // namespace

TableView::TableView(Rect frame, TableViewStyle style)
    : ScrollView(frame), style_(style), sectionHeaderHeight_(style == TableViewStyle::Plain ? 22 : 10),
      sectionFooterHeight_(style == TableViewStyle::Plain ? 22 : 10) {
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::Plain ? gfx::Color(1, 1, 1) : gfx::Color(0.85, 0.87, 0.9));
    swipe_ = std::make_shared<SwipeGestureRecognizer>();
    swipe_->setDirection(SwipeGestureRecognizerDirectionLeft | SwipeGestureRecognizerDirectionRight);
    swipe_->addTarget(fnd::TargetAction(swipe_, "swipedRow:",
                                        std::function<void(SwipeGestureRecognizer&, fnd::Object*)>(
                                            [](SwipeGestureRecognizer& g, fnd::Object*) {
                                                if (auto t = std::dynamic_pointer_cast<TableView>(g.view()))
                                                    t->swiped();
                                            })));
    addGestureRecognizer(swipe_);
}

TableView::~TableView() = default;

void TableView::setDelegate(const std::shared_ptr<TableViewDelegate>& delegate) {
    tableDelegate_ = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    for (auto& [ip, cell] : cells_)
        cell->setSeparator(separatorStyle_, separatorColor_);
}

void TableView::setSeparatorColor(gfx::Color color) {
    separatorColor_ = color;
    setSeparatorStyle(separatorStyle_);
}

void TableView::setBackgroundView(const View::Ptr& view) {
    if (backgroundView_ == view) return;
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = view;
    if (view) {
        view->setFrame(bounds());
        insertSubviewAtIndex(view, 0);
    }
}

void TableView::setTableHeaderView(const View::Ptr& view) {
    if (view == tableHeaderView_) return;
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = view;
    if (view) addSubview(view);
    if (loaded_) reloadData();
}

void TableView::setTableFooterView(const View::Ptr& view) {
    if (view == tableFooterView_) return;
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = view;
    if (view) addSubview(view);
    if (loaded_) reloadData();
}

// Geometry ----------------------------------------------------------------------------------------

TableView::Section TableView::measureSection(int s) {
    auto ds = dataSource();
    auto d = tableDelegate();
    Section sec;
    int rows = std::max(0, ds->tableViewNumberOfRowsInSection(*this, s));
    sec.headerTitle = ds->tableViewTitleForHeaderInSection(*this, s);
    sec.footerTitle = ds->tableViewTitleForFooterInSection(*this, s);
    bool grouped = style_ == TableViewStyle::Grouped;
    auto own = [&](bool header) {
        bool titled = header ? sec.headerTitle.has_value() : sec.footerTitle.has_value();
        View::Ptr view = d ? (header ? d->tableViewViewForHeaderInSection(*this, s)
                                     : d->tableViewViewForFooterInSection(*this, s))
                           : nullptr;
        if (view) (header ? headers_ : footers_)[s] = view;
        double base = header ? sectionHeaderHeight_ : sectionFooterHeight_;
        if (grouped && titled && !header) return groupedFooterHeight(*sec.footerTitle);
        if (grouped) return titled ? kGroupedTitledHeader : base;
        return titled || view ? base : 0.0;
    };
    std::optional<double> h = d ? d->tableViewHeightForHeaderInSection(*this, s) : std::nullopt;
    double ownHeader = own(true);
    const double askedHeader = h.value_or(-1);
    sec.headerHeight = askedHeader >= 0 ? askedHeader : ownHeader;
    std::optional<double> f = d ? d->tableViewHeightForFooterInSection(*this, s) : std::nullopt;
    double ownFooter = own(false);
    const double askedFooter = f.value_or(-1);
    sec.footerHeight = askedFooter >= 0 ? askedFooter : ownFooter;
    sec.rowTops.reserve(std::size_t(rows) + 1);
    double y = 0;
    sec.rowTops.push_back(0);
    for (int r = 0; r < rows; ++r) {
        std::optional<double> rh = d ? d->tableViewHeightForRowAtIndexPath(*this, {s, r}) : std::nullopt;
        y += rh && *rh >= 0 ? *rh : rowHeight_;
        sec.rowTops.push_back(y);
    }
    return sec;
}

void TableView::buildGeometry() {
    for (auto* map : {&headers_, &footers_}) {
        for (auto& [s, v] : *map)
            v->removeFromSuperview();
        map->clear();
    }
    sections_.clear();
    measuredWidth_ = bounds().width();
    auto ds = dataSource();
    int n = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
    double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    for (int s = 0; s < n; ++s) {
        Section sec = measureSection(s);
        sec.top = y;
        y = sec.bottom();
        sections_.push_back(std::move(sec));
    }
    sectionsBottom_ = y;
    if (tableFooterView_) y += tableFooterView_->frame().height();
    loaded_ = true;
    setContentSize({bounds().width(), y});
}

int TableView::numberOfRowsInSection(int section) const {
    if (section < 0 || section >= int(sections_.size())) return 0;
    return sections_[std::size_t(section)].rows();
}

Rect TableView::rectForSection(int section) const {
    if (section < 0 || section >= int(sections_.size())) return {};
    const Section& s = sections_[std::size_t(section)];
    return Rect(0, s.top, bounds().width(), s.bottom() - s.top);
}

Rect TableView::rectForHeaderInSection(int section) const {
    if (section < 0 || section >= int(sections_.size())) return {};
    const Section& s = sections_[std::size_t(section)];
    return Rect(0, s.top, bounds().width(), s.headerHeight);
}

Rect TableView::rectForFooterInSection(int section) const {
    if (section < 0 || section >= int(sections_.size())) return {};
    const Section& s = sections_[std::size_t(section)];
    return Rect(0, s.rowsTop() + s.rowTops.back(), bounds().width(), s.footerHeight);
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& ip) const {
    if (ip.section < 0 || ip.section >= int(sections_.size())) return {};
    const Section& s = sections_[std::size_t(ip.section)];
    if (ip.row < 0 || ip.row >= s.rows()) return {};
    double top = s.rowsTop() + s.rowTops[std::size_t(ip.row)];
    return Rect(0, top, bounds().width(),
                s.rowTops[std::size_t(ip.row) + 1] - s.rowTops[std::size_t(ip.row)]);
}

Rect TableView::cellFrame(const IndexPath& ip) const {
    Rect r = rectForRowAtIndexPath(ip);
    if (style_ == TableViewStyle::Grouped)
        r = Rect(kGroupedMargin, r.y(), r.width() - 2 * kGroupedMargin, r.height());
    return r;
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& rect) const {
    std::vector<IndexPath> out;
    double y0 = rect.minY(), y1 = rect.maxY();
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& sec = sections_[s];
        double base = sec.rowsTop();
        if (base + sec.rowTops.back() <= y0 || base >= y1) continue;
        // The first row whose bottom is below y0, up to the last whose top is above y1.
        auto first = std::upper_bound(sec.rowTops.begin() + 1, sec.rowTops.end(), y0 - base);
        for (auto it = first; it != sec.rowTops.end() && base + *(it - 1) < y1; ++it) {
            int row = int(it - sec.rowTops.begin()) - 1;
            if (*it > *(it - 1)) out.push_back({int(s), row});
        }
    }
    return out;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const {
    if (p.x < 0 || p.x >= bounds().width()) return std::nullopt;
    auto rows = indexPathsForRowsInRect(Rect(0, p.y, 1, 0.001));
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// Cells -------------------------------------------------------------------------------------------

void TableView::ensureLoaded() {
    if (!loaded_) reloadData();
}

void TableView::reloadData() {
    hideDeleteConfirmation();
    auto old = cells_;
    cells_.clear();
    for (auto& [ip, cell] : old)
        recycle(cell);
    buildGeometry();
    // Keep the offset within the new content.
    Point offset = contentOffset();
    Point hi = maximumContentOffset(), lo = minimumContentOffset();
    if (!isDragging() && !isDecelerating())
        setContentOffset({std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)});
    if (selected_ && (selected_->section >= numberOfSections() ||
                      selected_->row >= numberOfRowsInSection(selected_->section)))
        selected_.reset();
    // A list that refreshes while a finger is on one of its rows (a status arriving from a server)
    // keeps the press, so lifting the finger still selects the row when it is still there.
    if (pressed_ && (pressed_->section >= numberOfSections() || pressed_->row >= numberOfRowsInSection(pressed_->section)))
        pressed_.reset();
    setNeedsLayout();
    tile();
    if (pressed_)
        if (auto it = cells_.find(*pressed_); it != cells_.end()) it->second->setHighlighted(true);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = reusable_.find(identifier);
    if (it == reusable_.end() || it->second.empty()) return nullptr;
    auto cell = std::move(it->second.back());
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

void TableView::recycle(const std::shared_ptr<TableViewCell>& cell) {
    if (cell->showingDeleteConfirmation()) {
        cell->hideDeleteConfirmation();
        confirming_.reset();
    }
    cell->removeFromSuperview();
    cell->setAlpha(1);
    if (!cell->reuseIdentifier().empty()) reusable_[cell->reuseIdentifier()].push_back(cell);
}

std::shared_ptr<TableViewCell> TableView::makeCell(const IndexPath& ip) {
    auto ds = dataSource();
    auto cell = ds ? ds->tableViewCellForRowAtIndexPath(*this, ip) : nullptr;
    FND_ASSERT(cell != nullptr, "The table's data source returned no cell for a row");
    if (!cell) return nullptr;
    cell->setFrame(cellFrame(ip));
    cell->setSeparator(separatorStyle_, separatorColor_);
    cell->setEditing(editing_);
    cell->setShowsReorderControl(editing_ && ds->tableViewCanMoveRowAtIndexPath(*this, ip));
    cell->setSelected(selected_ == ip);
    cell->setHighlighted(false);
    std::weak_ptr<TableView> weakTable = sharedSelf<TableView>();
    std::weak_ptr<TableViewCell> weakCell = cell;
    cell->setAccessoryButtonTapped([weakTable, weakCell] {
        auto table = weakTable.lock();
        auto c = weakCell.lock();
        if (!table || !c) return;
        auto where = table->indexPathForCell(c.get());
        if (auto d = table->tableDelegate(); d && where)
            d->tableViewAccessoryButtonTappedForRowWithIndexPath(*table, *where);
    });
    if (auto d = tableDelegate()) d->tableViewWillDisplayCell(*this, *cell, ip);
    insertSubviewAtIndex(cell, backgroundView_ ? 1 : 0);
    return cell;
}

void TableView::tile(bool animateNew, TableViewRowAnimation animation) {
    ensureLoaded();
    auto wanted = indexPathsForRowsInRect(bounds());
    std::set<IndexPath> keep(wanted.begin(), wanted.end());
    for (auto it = cells_.begin(); it != cells_.end();) {
        if (keep.count(it->first)) {
            ++it;
            continue;
        }
        auto cell = it->second;
        it = cells_.erase(it);
        recycle(cell);
    }
    std::vector<IndexPath> missing;
    for (const auto& ip : wanted)
        if (!cells_.count(ip)) missing.push_back(ip);
    const auto d = missing.empty() || makingCells_ > 0 ? nullptr : tableDelegate();
    ++makingCells_;
    if (d) d->tableViewWillMakeCells(*this, missing);
    for (const auto& ip : missing) {
        if (cells_.count(ip)) continue; // made while the delegate was told
        auto cell = makeCell(ip);
        if (!cell) continue;
        cells_[ip] = cell;
        if (!animateNew || resolved(animation) == TableViewRowAnimation::None) continue;
        Rect target = cell->frame();
        if (resolved(animation) == TableViewRowAnimation::Fade) cell->setAlpha(0);
        cell->setFrame(offstage(target, animation));
        View::animateWithDuration(kUpdateDuration, [&] {
            cell->setFrame(target);
            cell->setAlpha(1);
        });
    }
    --makingCells_;
    placeSupplementaryViews();
    if (d) {
        std::vector<std::pair<IndexPath, std::shared_ptr<TableViewCell>>> made;
        for (const auto& ip : missing)
            if (auto it = cells_.find(ip); it != cells_.end()) made.emplace_back(ip, it->second);
        d->tableViewDidMakeCells(*this, made);
    }
}

double TableView::groupedFooterHeight(const std::string& title) const {
    // The footer's text wraps within the footer's frame (see placeSupplementaryViews), with a
    // little room above and below; one line keeps the platform's height.
    const double width = bounds().width() - 4 * kGroupedMargin;
    if (width <= 0) return kGroupedTitledFooter;
    Label probe;
    probe.setFont(gfx::Font::systemFont(kFooterFontSize));
    probe.setNumberOfLines(0);
    probe.setText(title);
    const double text = probe.sizeThatFits({width, 1e6}).height;
    return std::max(kGroupedTitledFooter, std::ceil(text) + kGroupedFooterPadding);
}

View::Ptr TableView::makeHeaderFooter(int section, bool header) {
    const Section& sec = sections_[std::size_t(section)];
    const auto& title = header ? sec.headerTitle : sec.footerTitle;
    auto view = std::make_shared<View>();
    bool grouped = style_ == TableViewStyle::Grouped;
    if (!grouped && header) view->setBackgroundColor(gfx::Color(0.6, 0.65, 0.7, 0.9));
    if (title) {
        auto label = std::make_shared<Label>();
        label->setText(*title);
        label->setBackgroundColor(std::nullopt);
        label->setFont(header ? gfx::Font::boldSystemFont(grouped ? 17 : 18) : gfx::Font::systemFont(kFooterFontSize));
        if (!header) label->setNumberOfLines(0);
        if (!header && footerTextColor_)
            label->setTextColor(*footerTextColor_);
        else
            label->setTextColor(grouped ? gfx::Color(0.3, 0.34, 0.42) : gfx::Color(1, 1, 1));
        label->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
        view->addSubview(label);
    }
    return view;
}

View::Ptr TableView::headerViewForSection(int section) {
    layoutIfNeeded();
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second;
}

void TableView::placeSupplementaryViews() {
    Rect visible = bounds();
    if (tableHeaderView_) {
        tableHeaderView_->setFrame(Rect(0, 0, visible.width(), tableHeaderView_->frame().height()));
        if (tableHeaderView_->superview().get() != this) addSubview(tableHeaderView_);
    }
    if (tableFooterView_) {
        tableFooterView_->setFrame(Rect(0, sectionsBottom_, visible.width(), tableFooterView_->frame().height()));
        if (tableFooterView_->superview().get() != this) addSubview(tableFooterView_);
    }
    for (int s = 0; s < int(sections_.size()); ++s) {
        const Section& sec = sections_[std::size_t(s)];
        for (bool header : {true, false}) {
            auto& map = header ? headers_ : footers_;
            Rect r = header ? rectForHeaderInSection(s) : rectForFooterInSection(s);
            if (header && style_ == TableViewStyle::Plain && sec.headerHeight > 0) {
                // Plain headers stay at the top while their section passes under them.
                double pinned = contentOffset().y + contentInset().top;
                double last = sec.rowsTop() + sec.rowTops.back() - sec.headerHeight;
                r.origin.y = std::max(sec.top, std::min(pinned, last));
            }
            bool shown = r.height() > 0 && gfx::intersects(visible, r);
            auto it = map.find(s);
            if (!shown) {
                if (it != map.end() && it->second->superview()) it->second->removeFromSuperview();
                continue;
            }
            View::Ptr view = it != map.end() ? it->second : nullptr;
            if (!view) view = map[s] = makeHeaderFooter(s, header);
            bool pad = style_ == TableViewStyle::Grouped;
            view->setFrame(
                pad ? Rect(r.x() + 2 * kGroupedMargin, r.y(), r.width() - 4 * kGroupedMargin, r.height())
                    : r);
            if (!pad && !view->subviews().empty() && view->subviews().front()->isKindOfClass("UILabel"))
                view->subviews().front()->setFrame(Rect(12, 0, r.width() - 24, r.height()));
            if (view->superview().get() != this)
                addSubview(view);
            else
                bringSubviewToFront(view);
        }
    }
}

void TableView::layoutSubviews() {
    if (backgroundView_) backgroundView_->setFrame(bounds());
    // At a new width the rows in sight take it, and footers that wrap are measured again.
    if (loaded_ && bounds().width() != measuredWidth_) {
        const bool wrapping = style_ == TableViewStyle::Grouped &&
                              std::any_of(sections_.begin(), sections_.end(),
                                          [](const Section& s) { return s.footerTitle.has_value(); });
        if (wrapping) {
            buildGeometry();
        } else {
            measuredWidth_ = bounds().width();
            setContentSize({measuredWidth_, contentSize().height});
        }
        for (auto& [ip, cell] : cells_)
            cell->setFrame(cellFrame(ip));
    }
    tile();
    ScrollView::layoutSubviews();
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    layoutIfNeeded();
    tile();
    std::vector<IndexPath> out;
    for (const auto& [ip, cell] : cells_)
        out.push_back(ip);
    return out;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    layoutIfNeeded();
    tile();
    std::vector<std::shared_ptr<TableViewCell>> out;
    for (const auto& [ip, cell] : cells_)
        out.push_back(cell);
    return out;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& ip) {
    layoutIfNeeded();
    tile();
    auto it = cells_.find(ip);
    return it == cells_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    for (const auto& [ip, c] : cells_)
        if (c.get() == cell) return ip;
    return std::nullopt;
}

void TableView::scrollToRowAtIndexPath(const IndexPath& ip, TableViewScrollPosition position, bool animated) {
    ensureLoaded();
    Rect r = rectForRowAtIndexPath(ip);
    if (r.height() <= 0 && r.width() <= 0) return;
    Rect b = bounds();
    gfx::EdgeInsets in = contentInset();
    double y = b.y();
    switch (position) {
    case TableViewScrollPosition::Top:
        y = r.y() - in.top;
        break;
    case TableViewScrollPosition::Middle:
        y = r.midY() - b.height() / 2;
        break;
    case TableViewScrollPosition::Bottom:
        y = r.maxY() - b.height() + in.bottom;
        break;
    case TableViewScrollPosition::None:
        // As little as needed, within the part not under the insets.
        if (r.y() < b.y() + in.top)
            y = r.y() - in.top;
        else if (r.maxY() > b.maxY() - in.bottom)
            y = r.maxY() - b.height() + in.bottom;
        break;
    }
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({b.x(), y}, animated);
}

// Updates -----------------------------------------------------------------------------------------

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& ips, TableViewRowAnimation animation) {
    Update u;
    u.insertedRows = ips;
    applyUpdate(u, animation);
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& ips, TableViewRowAnimation animation) {
    Update u;
    u.deletedRows = ips;
    applyUpdate(u, animation);
}

void TableView::insertSections(const std::vector<int>& sections, TableViewRowAnimation animation) {
    Update u;
    u.insertedSections = sections;
    applyUpdate(u, animation);
}

void TableView::deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation) {
    Update u;
    u.deletedSections = sections;
    applyUpdate(u, animation);
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& ips, TableViewRowAnimation animation) {
    Update u;
    u.reloadedRows = ips;
    applyUpdate(u, animation);
}

void TableView::moveRowAtIndexPath(const IndexPath& from, const IndexPath& to) {
    if (!loaded_ || from == to) return reloadData();
    // The new layout of rows, each named by where it was.
    std::vector<std::vector<std::optional<IndexPath>>> origin(sections_.size());
    for (std::size_t s = 0; s < sections_.size(); ++s)
        for (int r = 0; r < sections_[s].rows(); ++r)
            origin[s].push_back(IndexPath{int(s), r});
    auto valid = [&](const IndexPath& ip, bool end) {
        return ip.section >= 0 && ip.section < int(origin.size()) && ip.row >= 0 &&
               ip.row < int(origin[std::size_t(ip.section)].size()) + (end ? 1 : 0);
    };
    FND_ASSERT(valid(from, false), "Attempt to move a row that does not exist");
    if (!valid(from, false)) return;
    auto& src = origin[std::size_t(from.section)];
    src.erase(src.begin() + from.row);
    FND_ASSERT(valid(to, true), "Attempt to move a row to a place that does not exist");
    if (!valid(to, true)) return reloadData();
    auto& dst = origin[std::size_t(to.section)];
    dst.insert(dst.begin() + to.row, from);
    // Remap the cells in sight; the moved row slides to its new place.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> moved;
    for (std::size_t s = 0; s < origin.size(); ++s)
        for (std::size_t r = 0; r < origin[s].size(); ++r)
            if (auto it = cells_.find(*origin[s][r]); it != cells_.end())
                moved[IndexPath{int(s), int(r)}] = it->second;
    if (selected_) {
        for (std::size_t s = 0; s < origin.size(); ++s)
            for (std::size_t r = 0; r < origin[s].size(); ++r)
                if (origin[s][r] == selected_) selected_ = IndexPath{int(s), int(r)};
    }
    cells_ = std::move(moved);
    buildGeometry();
    View::animateWithDuration(kUpdateDuration, [&] {
        for (auto& [ip, cell] : cells_)
            cell->setFrame(cellFrame(ip));
    });
    tile();
}

void TableView::applyUpdate(const Update& u, TableViewRowAnimation animation) {
    if (!loaded_) return reloadData();
    hideDeleteConfirmation();
    pressed_.reset();
    std::vector<int> oldRows;
    for (const auto& s : sections_)
        oldRows.push_back(s.rows());
    int oldCount = int(oldRows.size());
    buildGeometry();
    int newCount = int(sections_.size());

    std::set<int> deletedSections(u.deletedSections.begin(), u.deletedSections.end());
    std::set<int> insertedSections(u.insertedSections.begin(), u.insertedSections.end());
    FND_ASSERT(newCount == oldCount - int(deletedSections.size()) + int(insertedSections.size()),
               "Invalid update: invalid number of sections");
    // Pair the old sections that stay with the new ones that were not inserted, in order.
    std::vector<std::optional<int>> sectionOrigin(static_cast<std::size_t>(newCount));
    {
        int os = 0;
        for (int ns = 0; ns < newCount; ++ns) {
            if (insertedSections.count(ns)) continue;
            while (os < oldCount && deletedSections.count(os))
                ++os;
            if (os < oldCount) sectionOrigin[std::size_t(ns)] = os++;
        }
    }
    // The new layout of rows, each named by where it was (none: new).
    std::vector<std::vector<std::optional<IndexPath>>> origin(static_cast<std::size_t>(newCount));
    for (int ns = 0; ns < newCount; ++ns) {
        auto& rows = origin[std::size_t(ns)];
        int count = sections_[std::size_t(ns)].rows();
        if (!sectionOrigin[std::size_t(ns)]) {
            rows.assign(std::size_t(count), std::nullopt);
            continue;
        }
        int os = *sectionOrigin[std::size_t(ns)];
        for (int r = 0; r < oldRows[std::size_t(os)]; ++r) {
            IndexPath old{os, r};
            if (std::find(u.deletedRows.begin(), u.deletedRows.end(), old) == u.deletedRows.end())
                rows.push_back(old);
        }
        std::vector<int> inserted;
        for (const auto& ip : u.insertedRows)
            if (ip.section == ns) inserted.push_back(ip.row);
        std::sort(inserted.begin(), inserted.end());
        for (int r : inserted)
            rows.insert(rows.begin() + std::min<std::ptrdiff_t>(r, std::ptrdiff_t(rows.size())),
                        std::nullopt);
        for (const auto& ip : u.reloadedRows)
            if (ip.section == os && ip.row < int(rows.size())) rows[std::size_t(ip.row)] = std::nullopt;
        FND_ASSERT(int(rows.size()) == count,
                   "Invalid update: invalid number of rows in section " + std::to_string(ns) +
                       ": the rows after the update must equal the rows before it plus or minus the rows "
                       "inserted or deleted");
        if (int(rows.size()) != count) rows.resize(std::size_t(count), std::nullopt);
    }

    // The cells in sight follow their rows; those of rows that went away leave with the animation.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
    std::optional<IndexPath> selected;
    for (int ns = 0; ns < newCount; ++ns)
        for (std::size_t r = 0; r < origin[std::size_t(ns)].size(); ++r) {
            const auto& from = origin[std::size_t(ns)][r];
            if (!from) continue;
            IndexPath now{ns, int(r)};
            if (auto it = cells_.find(*from); it != cells_.end()) {
                kept[now] = it->second;
                cells_.erase(it);
            }
            if (selected_ == from) selected = now;
        }
    selected_ = selected;
    auto leaving = std::move(cells_);
    cells_ = std::move(kept);
    bool animated = resolved(animation) != TableViewRowAnimation::None;
    if (!animated) {
        for (auto& [ip, cell] : leaving)
            recycle(cell);
        for (auto& [ip, cell] : cells_)
            cell->setFrame(cellFrame(ip));
        tile();
        return;
    }
    std::weak_ptr<TableView> weak = sharedSelf<TableView>();
    std::vector<std::shared_ptr<TableViewCell>> gone;
    for (auto& [ip, cell] : leaving)
        gone.push_back(cell);
    View::animateWithDuration(
        kUpdateDuration,
        [&] {
            for (auto& [ip, cell] : cells_)
                cell->setFrame(cellFrame(ip));
            for (auto& cell : gone) {
                cell->setFrame(offstage(cell->frame(), animation));
                if (resolved(animation) == TableViewRowAnimation::Fade) cell->setAlpha(0);
            }
        },
        [weak, gone](bool) {
            auto table = weak.lock();
            for (const auto& cell : gone)
                if (table)
                    table->recycle(cell);
                else
                    cell->removeFromSuperview();
        });
    tile(true, animation);
}

// Selection and editing ---------------------------------------------------------------------------

void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& ip, bool animated,
                                     TableViewScrollPosition position) {
    ensureLoaded();
    if (selected_ && selected_ != ip)
        if (auto it = cells_.find(*selected_); it != cells_.end()) it->second->setSelected(false, animated);
    selected_ = ip;
    if (!ip) return;
    if (auto it = cells_.find(*ip); it != cells_.end()) it->second->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*ip, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& ip, bool animated) {
    if (selected_ != ip) return;
    selected_.reset();
    if (auto it = cells_.find(ip); it != cells_.end()) it->second->setSelected(false, animated);
}

void TableView::setEditing(bool editing, bool animated) {
    if (editing == editing_) return;
    hideDeleteConfirmation();
    if (!editing) endReorder(true);
    editing_ = editing;
    for (auto& [ip, cell] : cells_)
        cell->setEditing(editing, animated);
    updateReorderControls();
}

void TableView::updateReorderControls() {
    auto ds = dataSource();
    for (auto& [ip, cell] : cells_)
        cell->setShowsReorderControl(editing_ && ds && ds->tableViewCanMoveRowAtIndexPath(*this, ip));
}

// Reordering ----------------------------------------------------------------------------------------

bool TableView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    if (reordering_) return false;
    return ScrollView::gestureRecognizerShouldBegin(recognizer);
}

bool TableView::beginReorder(Point p) {
    if (!editing_) return false;
    auto ip = indexPathForRowAtPoint(p);
    if (!ip) return false;
    auto it = cells_.find(*ip);
    if (it == cells_.end()) return false;
    auto handle = it->second->reorderControlFrame();
    if (!handle) return false;
    if (!handle->contains(convertPointToView(p, it->second.get()))) return false;
    reordering_ = Reorder{*ip, *ip, it->second, p.y - it->second->frame().y()};
    bringSubviewToFront(it->second);
    it->second->setAlpha(0.9);
    return true;
}

void TableView::moveReorder(Point p) {
    if (!reordering_) return;
    Reorder& r = *reordering_;
    Rect f = r.cell->frame();
    r.cell->setFrame(Rect(f.x(), p.y - r.grabY, f.width(), f.height()));
    // The place under the finger, else the last row of the last section (or the first row above).
    std::optional<IndexPath> proposed = indexPathForRowAtPoint(Point{bounds().midX(), p.y});
    if (!proposed) {
        const int last = numberOfSections() - 1;
        if (last < 0) return;
        proposed = p.y < rectForSection(0).y() ? IndexPath{0, 0}
                                               : IndexPath{last, std::max(0, numberOfRowsInSection(last) - 1)};
    }
    auto d = tableDelegate();
    IndexPath target = d ? d->tableViewTargetIndexPathForMove(*this, r.from, *proposed) : *proposed;
    if (target == r.target) return;
    r.target = target;
    View::animateWithDuration(0.2, [&] { placeReorderedCells(); });
}

void TableView::placeReorderedCells() {
    const Reorder& r = *reordering_;
    const double h = rectForRowAtIndexPath(r.from).height();
    for (auto& [ip, cell] : cells_) {
        if (cell == r.cell) continue;
        Rect f = cellFrame(ip);
        if (ip.section == r.from.section && r.target.section == r.from.section) {
            if (ip.row > r.from.row && ip.row <= r.target.row) f = gfx::offset(f, 0, -h);
            if (ip.row < r.from.row && ip.row >= r.target.row) f = gfx::offset(f, 0, h);
        }
        cell->setFrame(f);
    }
}

void TableView::endReorder(bool cancelled) {
    if (!reordering_) return;
    Reorder r = std::move(*reordering_);
    reordering_.reset();
    r.cell->setAlpha(1);
    if (cancelled || r.target == r.from) {
        View::animateWithDuration(0.2, [&] {
            for (auto& [ip, cell] : cells_)
                cell->setFrame(cellFrame(ip));
        });
        return;
    }
    if (auto ds = dataSource()) ds->tableViewMoveRowAtIndexPath(*this, r.from, r.target);
    moveRowAtIndexPath(r.from, r.target);
    updateReorderControls();
}

void TableView::touchesBegan(const TouchSet& touches, const Event*) {
    if (!touches.empty() && beginReorder(touches.front()->locationInView(this))) {
        pressed_.reset();
        return;
    }
    if (confirming_) {
        // A touch anywhere but on the confirmation button puts it away.
        hideDeleteConfirmation();
        return;
    }
    pressed_.reset();
    if (!allowsSelection_ || (editing_ && !allowsSelectionDuringEditing_) || touches.empty()) return;
    auto ip = indexPathForRowAtPoint(touches.front()->locationInView(this));
    if (!ip) return;
    pressed_ = ip;
    if (auto it = cells_.find(*ip); it != cells_.end()) it->second->setHighlighted(true);
}

void TableView::touchesMoved(const TouchSet& touches, const Event*) {
    if (reordering_ && !touches.empty()) moveReorder(touches.front()->locationInView(this));
}

void TableView::touchesEnded(const TouchSet&, const Event*) {
    if (reordering_) return endReorder(false);
    if (!pressed_) return;
    IndexPath ip = *pressed_;
    pressed_.reset();
    if (auto it = cells_.find(ip); it != cells_.end()) it->second->setHighlighted(false);
    auto d = tableDelegate();
    std::optional<IndexPath> target = d ? d->tableViewWillSelectRowAtIndexPath(*this, ip) : ip;
    if (!target) return;
    if (selected_ && selected_ != target) {
        IndexPath old = *selected_;
        deselectRowAtIndexPath(old, false);
        if (d) d->tableViewDidDeselectRowAtIndexPath(*this, old);
    }
    selectRowAtIndexPath(target, false, TableViewScrollPosition::None);
    if (d) d->tableViewDidSelectRowAtIndexPath(*this, *target);
}

void TableView::touchesCancelled(const TouchSet&, const Event*) {
    endReorder(true);
    if (!pressed_) return;
    if (auto it = cells_.find(*pressed_); it != cells_.end()) it->second->setHighlighted(false);
    pressed_.reset();
}

void TableView::swiped() {
    if (editing_) return;
    auto ip = indexPathForRowAtPoint(swipe_->locationInView(this));
    hideDeleteConfirmation();
    if (!ip) return;
    auto ds = dataSource();
    auto d = tableDelegate();
    if (!ds || !ds->tableViewCanEditRowAtIndexPath(*this, *ip)) return;
    auto style =
        d ? d->tableViewEditingStyleForRowAtIndexPath(*this, *ip) : TableViewCellEditingStyle::Delete;
    if (style != TableViewCellEditingStyle::Delete) return;
    showDeleteConfirmation(*ip);
}

void TableView::showDeleteConfirmation(const IndexPath& ip) {
    auto cell = cellForRowAtIndexPath(ip);
    if (!cell) return;
    auto d = tableDelegate();
    std::optional<std::string> title =
        d ? d->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(*this, ip) : std::nullopt;
    std::weak_ptr<TableView> weakTable = sharedSelf<TableView>();
    std::weak_ptr<TableViewCell> weakCell = cell;
    confirming_ = ip;
    cell->showDeleteConfirmation(title.value_or("Delete"), [weakTable, weakCell] {
        auto table = weakTable.lock();
        auto c = weakCell.lock();
        if (!table || !c) return;
        auto where = table->indexPathForCell(c.get());
        table->hideDeleteConfirmation();
        auto ds = table->dataSource();
        if (ds && where) ds->tableViewCommitEditingStyle(*table, TableViewCellEditingStyle::Delete, *where);
    });
}

void TableView::hideDeleteConfirmation() {
    if (!confirming_) return;
    if (auto it = cells_.find(*confirming_); it != cells_.end()) it->second->hideDeleteConfirmation();
    confirming_.reset();
}

} // namespace ui
