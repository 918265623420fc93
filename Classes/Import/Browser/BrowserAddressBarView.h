#pragma once
// The address bar: shows the page's address (only the part after the scheme while not editing)
// over a fill that grows with the loading progress, a stop button while loading and a refresh
// button otherwise; a touch away from the buttons edits the address, with the completion list
// of visited pages (in a popover on the iPad, in the header's overlay on the iPhone).
//
// Main thread only.

#include "Classes/Import/Browser/AddressBarViewDelegate.h"
#include "Classes/Import/Browser/BrowserHistoryViewController.h"
#include "External/libraries/UIKit/Popover/PopoverController/PopoverControllerDelegate.h"
#include "Platform/UIKit/TextField.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui
class BrowserDB;
class PopoverController;

class BrowserAddressBarView : public ui::View,
                              public ui::TextFieldDelegate,
                              public BrowserHistoryViewControllerDelegate,
                              public PopoverControllerDelegate {
    FND_OBJECT()
public:
    static constexpr double kHeight = 31;
    // Touches this close to the right edge belong to the buttons, not to editing.
    static constexpr double kButtonEdge = 40;

    static std::shared_ptr<BrowserAddressBarView> make(ui::Rect frame);
    ~BrowserAddressBarView() override;

    const std::string& url() const { return url_; }
    // Keeps the address; the labels show the scheme and the text between the first and the
    // second "://" (both empty when there is no "://").
    void setUrl(const std::string& url);
    float percentDone() const { return percentDone_; }
    void setPercentDone(float percent);
    bool isEditing() const { return editing_; }
    void setEditing(bool editing);
    bool ignoreTextFieldResignation() const { return ignoreTextFieldResignation_; }
    void setIgnoreTextFieldResignation(bool on) { ignoreTextFieldResignation_ = on; }
    // The text field gives up the keyboard and takes it again.
    void focus();
    void showPopover();
    void hidePopover();
    void addressChanged(const std::string& text);

    const std::shared_ptr<ui::TextField>& addressTextField() const { return addressTextField_; }
    const std::shared_ptr<ui::Label>& protocolLabel() const { return protocolLabel_; }
    const std::shared_ptr<ui::Label>& addressLabel() const { return addressLabel_; }
    const std::shared_ptr<ui::Button>& stopButton() const { return stopButton_; }
    const std::shared_ptr<ui::Button>& refreshButton() const { return refreshButton_; }
    const std::shared_ptr<ui::View>& progressContainer() const { return progressContainer_; }
    const std::shared_ptr<ui::View>& backgroundContainer() const { return backgroundContainer_; }
    const std::shared_ptr<BrowserHistoryViewController>& historyViewController() const { return historyViewController_; }
    const std::shared_ptr<PopoverController>& historyPopover() const { return historyPopover_; }

    void setBrowserDB(std::shared_ptr<BrowserDB> db);
    std::shared_ptr<AddressBarViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AddressBarViewDelegate> d) { delegate_ = std::move(d); }

    // ui::TextFieldDelegate
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    // BrowserHistoryViewControllerDelegate
    void historyViewDidSelect(const std::shared_ptr<BrowserPageItem>& item) override;
    // PopoverControllerDelegate
    void popoverControllerDidDismissPopover(PopoverController& popover) override;

    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;

protected:
    explicit BrowserAddressBarView(ui::Rect frame);
    void layoutSubviews() override;

private:
    void setupViews();
    void startEdit();
    void stopEdit();
    void layoutFilledImage();
    void layoutLabels();

    std::string url_;
    float percentDone_ = 0;
    bool editing_ = false;
    bool ignoreTextFieldResignation_ = false;
    bool stoppingEdit_ = false;
    std::shared_ptr<ui::TextField> addressTextField_;
    std::shared_ptr<ui::Label> protocolLabel_;
    std::shared_ptr<ui::Label> addressLabel_;
    std::shared_ptr<ui::View> backgroundContainer_;
    std::shared_ptr<ui::ImageView> backgroundImage_;
    std::shared_ptr<ui::View> progressContainer_;
    std::shared_ptr<ui::ImageView> progressImage_;
    std::shared_ptr<ui::Button> stopButton_;
    std::shared_ptr<ui::Button> refreshButton_;
    std::shared_ptr<BrowserHistoryViewController> historyViewController_;
    std::shared_ptr<PopoverController> historyPopover_;
    std::shared_ptr<BrowserDB> browserDB_;
    std::weak_ptr<AddressBarViewDelegate> delegate_;
};
