#pragma once
// The search field: edits a search, with the list of suggestions and recent searches (in a
// popover on the iPad, in the header's overlay on the iPhone). A submitted search clears it.
//
// Main thread only.

#include "Classes/Import/Browser/BrowserSuggestionsViewController.h"
#include "External/libraries/UIKit/Popover/PopoverController/PopoverControllerDelegate.h"
#include "Platform/UIKit/TextField.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
}
class BrowserDB;
class BrowserSearchFieldView;
class PopoverController;

class BrowserSearchFieldViewDelegate {
public:
    virtual ~BrowserSearchFieldViewDelegate() = default;
    virtual void searchFieldSearchStart(BrowserSearchFieldView&) {}
    virtual void searchFieldSearchEnd(BrowserSearchFieldView&) {}
    // A search was submitted.
    virtual void searchFieldDidChange(BrowserSearchFieldView&, const std::string&) {}
    virtual void searchFieldPresentHistory(BrowserSuggestionsViewController&) {}
    virtual void searchFieldHideHistory(BrowserSuggestionsViewController&) {}
};

class BrowserSearchFieldView : public ui::View,
                               public ui::TextFieldDelegate,
                               public BrowserSuggestionsViewControllerDelegate,
                               public PopoverControllerDelegate {
    FND_OBJECT()
public:
    static std::shared_ptr<BrowserSearchFieldView> make(ui::Rect frame);
    ~BrowserSearchFieldView() override;

    bool isEditing() const { return editing_; }
    void setEditing(bool editing);
    bool ignoreTextFieldResignation() const { return ignoreTextFieldResignation_; }
    void setIgnoreTextFieldResignation(bool on) { ignoreTextFieldResignation_ = on; }
    void searchChanged(const std::string& text);
    void showPopover();
    void hidePopover();

    const std::shared_ptr<ui::TextField>& searchTextField() const { return searchTextField_; }
    const std::shared_ptr<BrowserSuggestionsViewController>& historyViewController() const {
        return historyViewController_;
    }
    const std::shared_ptr<PopoverController>& historyPopover() const { return historyPopover_; }
    void setBrowserDB(std::shared_ptr<BrowserDB> db);
    std::shared_ptr<BrowserSearchFieldViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<BrowserSearchFieldViewDelegate> d) { delegate_ = std::move(d); }

    // ui::TextFieldDelegate
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    // BrowserSuggestionsViewControllerDelegate
    void suggestionSearchDidFinish() override;
    void suggestionSearchDidSelect(const BrowserSearchTerm& term) override;
    // PopoverControllerDelegate
    void popoverControllerDidDismissPopover(PopoverController& popover) override;

protected:
    explicit BrowserSearchFieldView(ui::Rect frame);
    void layoutSubviews() override;

private:
    void setupViews();
    void startEdit();
    void stopEdit();

    bool editing_ = false;
    bool ignoreTextFieldResignation_ = false;
    std::shared_ptr<ui::ImageView> backgroundImage_;
    std::shared_ptr<ui::TextField> searchTextField_;
    std::shared_ptr<BrowserSuggestionsViewController> historyViewController_;
    std::shared_ptr<PopoverController> historyPopover_;
    std::shared_ptr<BrowserDB> browserDB_;
    std::weak_ptr<BrowserSearchFieldViewDelegate> delegate_;
};
