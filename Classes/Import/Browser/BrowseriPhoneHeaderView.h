#pragma once
// The iPhone's browser header: the address bar and the search field share one row with a Cancel
// button that slides in while either is edited; the typing lists show in the edit overlay.

#include "Classes/Import/Browser/BrowserHeaderView.h"

class BrowseriPhoneHeaderView : public BrowserHeaderView {
    FND_OBJECT()
public:
    static std::shared_ptr<BrowseriPhoneHeaderView> make(ui::Rect frame);

    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
    void actionCancel();

    void addressBarPresentHistory(BrowserHistoryViewController& list) override;
    void addressBarHideHistory(BrowserHistoryViewController& list) override;
    void searchFieldPresentHistory(BrowserSuggestionsViewController& list) override;
    void searchFieldHideHistory(BrowserSuggestionsViewController& list) override;

protected:
    explicit BrowseriPhoneHeaderView(ui::Rect frame) : BrowserHeaderView(frame) {}
    void setupViews() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Button> cancelButton_;
};
