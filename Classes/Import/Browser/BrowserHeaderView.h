#pragma once
// The browser's header: the address bar and the search field and, on the iPad, back, forward and
// share buttons, over a background picture. It stands between those controls and the browser
// controller, and dims the page with an edit overlay while an address or a search is edited.
// The iPhone's header is the subclass BrowseriPhoneHeaderView.
//
// Main thread only.

#include "Classes/Import/Browser/BrowserAddressBarView.h"
#include "Classes/Import/Browser/BrowserEditOverlayView.h"
#include "Classes/Import/Browser/BrowserHeaderViewDelegate.h"
#include "Classes/Import/Browser/BrowserSearchFieldView.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <vector>

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui
class BrowserDB;

class BrowserHeaderView : public ui::View, public AddressBarViewDelegate, public BrowserSearchFieldViewDelegate {
    FND_OBJECT()
public:
    static constexpr double kEditAnimation = 0.25;
    static constexpr double kOverlayHideDelay = 0.5;

    // The header of the device's family: this class on the iPad, BrowseriPhoneHeaderView otherwise.
    static std::shared_ptr<BrowserHeaderView> make(ui::Rect frame);
    ~BrowserHeaderView() override;

    const std::shared_ptr<BrowserAddressBarView>& addressBar() const { return addressBar_; }
    const std::shared_ptr<BrowserSearchFieldView>& searchField() const { return searchField_; }
    const std::shared_ptr<ui::ImageView>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
    const std::shared_ptr<ui::Button>& forwardButton() const { return forwardButton_; }
    const std::shared_ptr<ui::Button>& actionButton() const { return actionButton_; }
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    const std::vector<std::shared_ptr<ui::Button>>& accessoryButtons() const { return accessoryButtons_; }
    void setAccessoryButtons(std::vector<std::shared_ptr<ui::Button>> buttons);
    const std::shared_ptr<BrowserEditOverlayView>& editOverlay() const { return editOverlay_; }
    // The header makes none of these; they stay empty unless set.
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    void setTitleLabel(std::shared_ptr<ui::Label> label) { titleLabel_ = std::move(label); }

    std::shared_ptr<BrowserHeaderViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<BrowserHeaderViewDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<BrowserDB>& browserDB() const { return browserDB_; }
    void setBrowserDB(std::shared_ptr<BrowserDB> db);

    bool isEditing() const { return editing_; }
    bool isSearching() const { return searching_; }
    bool isMaximised() const { return maximised_; }
    bool isAsRendered() const { return asRendered_; }
    bool modeiPad() const { return modeiPad_; }

    void actionBack();
    void actionForward();
    void actionBrowser();
    void updateButtonStates();
    void setEditing(bool editing);
    void showEditOverlay();
    void hideEditOverlay();
    void editCancelled();
    void editOverlayViewTouched();
    void setAsRendered(bool rendered);
    void layoutBackground();

    // AddressBarViewDelegate
    void addressBarURLEditStart(BrowserAddressBarView& bar) override;
    void addressBarURLEditStop(BrowserAddressBarView& bar) override;
    void addressBarRefresh(BrowserAddressBarView& bar) override;
    void addressBarStop(BrowserAddressBarView& bar) override;
    void addressBarChangedText(BrowserAddressBarView& bar, const std::string& text) override;
    // BrowserSearchFieldViewDelegate
    void searchFieldSearchStart(BrowserSearchFieldView& field) override;
    void searchFieldSearchEnd(BrowserSearchFieldView& field) override;
    void searchFieldDidChange(BrowserSearchFieldView& field, const std::string& text) override;

protected:
    explicit BrowserHeaderView(ui::Rect frame);
    virtual void setupViews();
    void layoutSubviews() override;
    // The search field's share of the free width.
    double searchShare(double freeWidth) const;

    std::shared_ptr<BrowserAddressBarView> addressBar_;
    std::shared_ptr<BrowserSearchFieldView> searchField_;
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<ui::Button> forwardButton_;
    std::shared_ptr<ui::Button> actionButton_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::vector<std::shared_ptr<ui::Button>> accessoryButtons_;
    std::shared_ptr<BrowserEditOverlayView> editOverlay_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::weak_ptr<BrowserHeaderViewDelegate> delegate_;
    std::shared_ptr<BrowserDB> browserDB_;
    bool editing_ = false;
    bool searching_ = false;
    bool maximised_ = false;
    bool asRendered_ = false;
    bool modeiPad_ = true;

private:
    void relayoutAnimated();
    std::shared_ptr<ui::Button> makeButton(const char* image, const char* disabledImage, void (BrowserHeaderView::*action)());
};
