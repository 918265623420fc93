#include "Classes/Import/Browser/BrowseriPhoneHeaderView.h"

#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/TableView.h"

#include <cmath>

FND_DEFINE_CLASS(BrowseriPhoneHeaderView, "BrowseriPhoneHeaderView", BrowserHeaderView, c) {}

std::shared_ptr<BrowseriPhoneHeaderView> BrowseriPhoneHeaderView::make(ui::Rect frame) {
    std::shared_ptr<BrowseriPhoneHeaderView> header(new BrowseriPhoneHeaderView(frame));
    header->setupViews();
    return header;
}

void BrowseriPhoneHeaderView::setupViews() {
    BrowserHeaderView::setupViews();
    cancelButton_ = ui::Button::buttonWithType(ui::ButtonType::RoundedRect);
    cancelButton_->setTitle("Cancel", ui::ControlStateNormal);
    cancelButton_->setTitleColor(gfx::Color::whiteColor(), ui::ControlStateNormal);
    cancelButton_->titleLabel()->setFont(gfx::Font::boldSystemFont(12));
    if (auto image = gfx::Image::named("browser-cancel-button.png"))
        cancelButton_->setBackgroundImage(image->stretchable(11, 11), ui::ControlStateNormal);
    cancelButton_->addTarget(fnd::TargetAction(sharedSelf<BrowseriPhoneHeaderView>(), "actionCancel:",
                                               &BrowseriPhoneHeaderView::actionCancel),
                             ui::ControlEventTouchUpInside);
    addSubview(cancelButton_);
}

void BrowseriPhoneHeaderView::layoutSubviews() {
    BrowserHeaderView::layoutSubviews();
    const double W = bounds().size.width;
    const double x0 = 5;
    const double s = searchShare(W - x0);
    if (searching_) {
        addressBar_->setFrame(ui::Rect(x0, 5, 52, BrowserAddressBarView::kHeight));
        addressBar_->setAlpha(0);
        searchField_->setFrame(ui::Rect(5, 5, std::max(0.0, W - 65), BrowserAddressBarView::kHeight));
        searchField_->setAlpha(1);
    } else {
        const double v = editing_ ? 52 : s;
        const double barWidth = std::max(0.0, W - v - 10);
        addressBar_->setFrame(ui::Rect(x0, 5, barWidth, BrowserAddressBarView::kHeight));
        addressBar_->setAlpha(1);
        searchField_->setFrame(ui::Rect(x0 + barWidth + 5, 5, std::max(0.0, v - 5), BrowserAddressBarView::kHeight));
        searchField_->setAlpha(editing_ ? 0 : 1);
    }
    searchField_->setHidden(false);
    const bool active = searching_ || editing_;
    cancelButton_->setFrame(ui::Rect(active ? W - 57 : W + 5, 6, 52, 30));
    cancelButton_->setAlpha(active ? 1 : 0);
}

void BrowseriPhoneHeaderView::actionCancel() {
    if (searching_) {
        searchFieldSearchEnd(*searchField_);
        searchField_->searchTextField()->resignFirstResponder();
        // The field's own end of editing ends the search; a field that never took the keyboard
        // is ended here.
        if (searchField_->isEditing()) searchField_->setEditing(false);
    } else {
        addressBarURLEditStop(*addressBar_);
        addressBar_->addressTextField()->resignFirstResponder();
        if (addressBar_->isEditing()) addressBar_->setEditing(false);
    }
}

namespace {

// A list in the overlay starts under the header's lower edge, and the dimmed page shows below
// its last row.
void fitListToOverlay(ui::TableView& table) {
    table.setContentInset(gfx::EdgeInsets{10, 0, 0, 0});
    table.setBackgroundColor(gfx::Color::clear());
}

} // namespace

void BrowseriPhoneHeaderView::addressBarPresentHistory(BrowserHistoryViewController& list) {
    if (!editOverlay_) return;
    fitListToOverlay(*list.tableView());
    editOverlay_->showDataView(list.view());
}

void BrowseriPhoneHeaderView::addressBarHideHistory(BrowserHistoryViewController&) {
    if (editOverlay_) editOverlay_->hideDataView();
}

void BrowseriPhoneHeaderView::searchFieldPresentHistory(BrowserSuggestionsViewController& list) {
    if (!editOverlay_) return;
    fitListToOverlay(*list.tableView());
    editOverlay_->showDataView(list.view());
}

void BrowseriPhoneHeaderView::searchFieldHideHistory(BrowserSuggestionsViewController&) {
    if (editOverlay_) editOverlay_->hideDataView();
}
