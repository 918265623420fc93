#include "Classes/Frame/iPad/iPadMasterView.h"

#include "Classes/Frame/iPad/SideBarButton.h"
#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <chrono>
#include <cmath>

FND_DEFINE_CLASS(iPadMasterView, "iPadMasterView", ui::View, c) {
    c.factory();
    c.setter("setBackgroundImage:", &iPadMasterView::setBackgroundImage);
    c.setter("setBackgroundViewEdgeInsets:", &iPadMasterView::setBackgroundViewEdgeInsets);
    c.setter("setSidebarFolderWidth:", &iPadMasterView::setSidebarFolderWidth);
    c.setter("setSidebarFolderMaxHeight:", &iPadMasterView::setSidebarFolderMaxHeight);
    c.setter("setSidebarFolderMinHeight:", &iPadMasterView::setSidebarFolderMinHeight);
    c.setter("setSidebarFolderMinEmptyHeight:", &iPadMasterView::setSidebarFolderMinEmptyHeight);
}

namespace {

// Older systems draw the lists with a 15-point inset that the share must leave free.
constexpr double kOldSystemInset = 15;
constexpr double kListsTop = -5;
// Below a third of a point no list is given more: the share has been handed out.
constexpr double kSpareEpsilon = 1e-6;

std::shared_ptr<ui::TableView> asTable(const ui::View::Ptr& view) { return std::dynamic_pointer_cast<ui::TableView>(view); }

// What the list's rows need: the row count of section 0 times the height of its row 0.
double contentHeight(ui::TableView& table) {
    auto source = table.dataSource();
    const int rows = source ? source->tableViewNumberOfRowsInSection(table, 0) : 0;
    if (rows <= 0) return 0;
    double rowHeight = table.rowHeight();
    if (auto d = table.tableDelegate())
        if (auto h = d->tableViewHeightForRowAtIndexPath(table, ui::IndexPath::forRow(0, 0)); h && *h >= 0) rowHeight = *h;
    return rows * rowHeight;
}

gfx::Rect roundedRect(double x, double y, double w, double h) {
    return gfx::Rect(std::round(x), std::round(y), std::round(w), std::round(h));
}

} // namespace

iPadMasterView::iPadMasterView(const std::vector<ui::View::Ptr>& views)
    : backgroundView_(std::make_shared<ui::ImageView>()), mask_(ui::Button::buttonWithType(ui::ButtonType::Custom)) {
    backgroundView_->setContentMode(ui::ViewContentMode::ScaleToFill);
    addSubview(backgroundView_);
    mask_->setFrame({});
    mask_->setAlpha(0);
    mask_->setBackgroundColor(gfx::Color::black());
    mask_->setUserInteractionEnabled(false);
    addSubview(mask_);
    setOpaque(false);
    setViews(views);
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, kShowMasterViewAlphaMaskNotification, nullptr, [this](const fnd::Notification&) { showMask(); });
    center.addObserver(this, kHideMasterViewAlphaMaskNotification, nullptr, [this](const fnd::Notification&) { hideMask(); });
}

iPadMasterView::~iPadMasterView() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

void iPadMasterView::setViews(const std::vector<ui::View::Ptr>& views) {
    for (const auto& old : sideBarViews_) {
        if (auto group = groupViewWithTag(old->tag()); group && asTable(old)) group->removeFromSuperview();
        old->removeFromSuperview();
    }
    sideBarViews_ = views;
    for (const auto& view : sideBarViews_) {
        if (!view) continue;
        if (asTable(view)) {
            if (auto group = groupViewWithTag(view->tag())) group->removeFromSuperview();
            auto group = std::make_shared<SideBarGroupView>();
            group->setTag(view->tag());
            addSubview(group);
        }
        addSubview(view);
    }
    if (mask_) bringSubviewToFront(mask_);
    setNeedsLayout();
}

std::shared_ptr<SideBarGroupView> iPadMasterView::groupViewWithTag(int tag) const {
    for (const auto& view : subviews())
        if (view->tag() == tag)
            if (auto group = std::dynamic_pointer_cast<SideBarGroupView>(view)) return group;
    return nullptr;
}

void iPadMasterView::showMask() {
    // The view is owned by now; the mask's target is set here, once per showing.
    mask_->removeTarget(this, "maskTapped", ui::ControlEventTouchUpInside);
    mask_->addTarget(fnd::TargetAction(sharedSelf<iPadMasterView>(), "maskTapped", &iPadMasterView::maskTapped),
                     ui::ControlEventTouchUpInside);
    bringSubviewToFront(mask_);
    mask_->setUserInteractionEnabled(true);
    ui::View::animateWithDuration(kMaskDuration, [this] { mask_->setAlpha(kMaskAlpha); });
}

void iPadMasterView::hideMask() {
    mask_->setUserInteractionEnabled(false);
    ui::View::animateWithDuration(kMaskDuration, [this] { mask_->setAlpha(0); });
}

void iPadMasterView::maskTapped() { fnd::NotificationCenter::defaultCenter().post(kMasterViewAlphaMaskTappedNotification); }

iPadMasterView::Share iPadMasterView::shareHeight(double free, const std::vector<double>& needs) const {
    Share share;
    const std::size_t tables = needs.size();
    if (tables == 0) return share; // nothing to share, and nothing to divide by
    if (free > 0 && !DeviceType::is7OrHigher()) free -= kOldSystemInset;
    if (free <= 0) free = 0;
    const double even = std::min(free / double(tables), sidebarFolderMaxHeight_);
    const double limit = std::floor(even);
    std::vector<double> need = needs;
    share.heights.assign(tables, 0);
    std::vector<bool> wanting(tables, false);
    double spare = 0;
    for (std::size_t k = 0; k < tables; ++k) {
        double& p = share.heights[k];
        p = std::max(std::min(need[k], limit), sidebarFolderMinHeight_);
        if (p > need[k]) {
            if (need[k] == 0)
                p = need[k] = sidebarFolderMinEmptyHeight_;
            else
                p = need[k];
        }
        if (p < limit)
            spare += limit - p;
        else
            wanting[k] = true;
    }
    for (;;) {
        std::size_t count = 0;
        for (bool w : wanting) count += w ? 1 : 0;
        if (count == 0 || spare <= kSpareEpsilon) break;
        const double each = spare / double(count);
        for (std::size_t k = 0; k < tables; ++k) {
            if (!wanting[k]) continue;
            double next = share.heights[k] + each;
            if (next > need[k]) {
                next = need[k];
                wanting[k] = false;
            }
            spare -= next - share.heights[k];
            share.heights[k] = next;
        }
    }
    return share;
}

void iPadMasterView::layoutSubviews() {
    if (sidebarFolderMaxHeight_ == 0) return;
    const auto started = std::chrono::steady_clock::now();
    const gfx::Rect b = bounds();
    const auto& e = backgroundViewEdgeInsets_;
    backgroundView_->setFrame(gfx::Rect(b.x() + e.left, b.y() + e.top, b.width() - e.left - e.right,
                                        b.height() - e.top - e.bottom));
    mask_->setFrame(gfx::Rect(0, 0, 1024, 1024));

    double free = b.height();
    std::vector<double> needs;
    std::vector<std::shared_ptr<ui::TableView>> tables;
    for (const auto& view : sideBarViews_) {
        if (auto table = asTable(view)) {
            tables.push_back(table);
            needs.push_back(contentHeight(*table));
        } else if (view) {
            free -= view->sizeThatFits(b.size).height;
        }
    }
    double listWidth = sidebarFolderWidth_;
    if (b.width() < 320) listWidth = std::round(listWidth * 0.85);
    const Share share = shareHeight(free, needs);

    double y = kListsTop;
    std::size_t k = 0;
    for (const auto& view : sideBarViews_) {
        if (!view) continue;
        if (auto table = asTable(view)) {
            const double h = std::floor(k < share.heights.size() ? share.heights[k] : 0);
            ++k;
            const gfx::Rect frame = roundedRect((b.width() - listWidth) / 2 - 3, y, listWidth, h);
            table->setFrame(frame);
            if (auto group = groupViewWithTag(table->tag())) {
                group->setFrame(gfx::Rect(frame.origin, {frame.width(), h >= 1 ? frame.height() + 2 : frame.height()}));
                auto source = table->dataSource();
                group->setIsEmpty(!source || source->tableViewNumberOfRowsInSection(*table, 0) == 0);
            }
            // The lists lie on the side bar's background whatever a theme gives tables.
            table->setBackgroundColor(gfx::Color::clear());
            table->reloadData();
            y += h;
        } else if (auto button = std::dynamic_pointer_cast<SideBarButton>(view)) {
            const double h = std::floor(button->sizeThatFits(b.size).height);
            button->setFrame(gfx::Rect(0, y, b.width(), h));
            y += h;
        } else {
            const double h = std::floor(view->sizeThatFits(b.size).height);
            view->setFrame(gfx::Rect(-3, view->tag() == kFooterTag ? b.height() - h : y, b.width(), h));
            y += h;
        }
    }
    lastLayoutSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    FND_LOG_DEBUG("sidebar", "iPadMasterView: layoutSubviews: %f", lastLayoutSeconds_);
}
