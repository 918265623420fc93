#pragma once
// A search bar: a rounded text field with a magnifier as its left view, a Cancel button that can
// be shown beside it, and a scope bar (a segmented control) that can be shown underneath. The
// field, the button and the scope bar are the bar's own subviews (the field found, as the platform
// leaves it, through the begin-editing notification and its superviews; the button and the
// control as direct subviews). The delegate hears what the user does: beginning and ending to
// edit, typing (programmatic text changes are not reported), the search (return) key, Cancel and
// a change of scope.
//
// Main thread only.

#include "Platform/UIKit/View.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class Button;
class ImageView;
class SearchBar;
class SegmentedControl;
class TextField;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar& bar) { return (void)bar, true; }
    virtual bool searchBarShouldEndEditing(SearchBar& bar) { return (void)bar, true; }
    virtual void searchBarCancelButtonClicked(SearchBar& bar) { (void)bar; }
    virtual void searchBarSearchButtonClicked(SearchBar& bar) { (void)bar; }
    virtual void searchBarTextDidChange(SearchBar& bar, const std::string& text) { (void)bar, (void)text; }
    virtual void searchBarSelectedScopeButtonIndexDidChange(SearchBar& bar, int index) {
        (void)bar, (void)index;
    }
};

class SearchBar : public View {
    FND_OBJECT()
public:
    static constexpr double kBarHeight = 44;
    static constexpr double kScopeBarHeight = 44;

    explicit SearchBar(Rect frame = {});
    ~SearchBar() override;

    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::string& text() const;
    // Sets the field's text; the delegate is not told.
    void setText(std::string text);
    const std::string& placeholder() const;
    void setPlaceholder(std::string placeholder);

    bool showsCancelButton() const { return showsCancelButton_; }
    void setShowsCancelButton(bool shows, bool animated = false);
    const std::vector<std::string>& scopeButtonTitles() const { return scopeButtonTitles_; }
    // No titles: no scope bar.
    void setScopeButtonTitles(std::vector<std::string> titles);
    int selectedScopeButtonIndex() const;
    void setSelectedScopeButtonIndex(int index);
    bool showsScopeBar() const { return showsScopeBar_; }
    // The bar grows by the scope bar's height while shown (after sizeToFit).
    void setShowsScopeBar(bool shows);

    // The field takes or gives up the keyboard.
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // The given width (the bar's own when 0); 44 points high, 88 with the scope bar shown.
    Size sizeThatFits(Size size) const override;

    // Parts, for subclasses and tests.
    const std::shared_ptr<TextField>& searchField() const { return field_; }
    const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<SegmentedControl>& scopeBar() const { return scopeBar_; }

protected:
    void layoutSubviews() override;
    void drawRect(gfx::Context& context, const Rect& rect) override;

private:
    class Relay;
    void cancelTapped();
    void scopeChanged();

    std::weak_ptr<SearchBarDelegate> delegate_;
    std::shared_ptr<Relay> relay_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancelButton_;
    std::shared_ptr<SegmentedControl> scopeBar_;
    std::vector<std::string> scopeButtonTitles_;
    bool showsCancelButton_ = false;
    bool showsScopeBar_ = false;
};

} // namespace ui
