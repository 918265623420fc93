#pragma once
// An action sheet: a title over a column of buttons that slides up from the bottom of a view,
// with the view dimmed above it. The destructive button (red) comes first and the cancel button
// (set apart) last when made with them; buttons added later go to the end.
//
// While shown the sheet keeps itself alive. A press on a button tells the delegate which index
// was clicked, then dismisses the sheet (animated) with that index: will-dismiss, then
// did-dismiss once the sheet is gone. A dismissal from code tells only will/did-dismiss.
//
// Main thread only.

#include "Platform/UIKit/View.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

class ActionSheet;
class Button;
class Label;

// Every operation is optional.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) { (void)sheet, (void)index; }
    // The system cancels the sheet. Return true when handled; otherwise the sheet acts as if its
    // cancel button had been pressed.
    virtual bool actionSheetCancel(ActionSheet& sheet) {
        (void)sheet;
        return false;
    }
    virtual void willPresentActionSheet(ActionSheet& sheet) { (void)sheet; }
    virtual void didPresentActionSheet(ActionSheet& sheet) { (void)sheet; }
    virtual void actionSheetWillDismissWithButtonIndex(ActionSheet& sheet, int index) {
        (void)sheet, (void)index;
    }
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet& sheet, int index) {
        (void)sheet, (void)index;
    }
};

class ActionSheet : public View {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<ActionSheet>;

    ActionSheet();
    ActionSheet(const std::string& title, const std::shared_ptr<ActionSheetDelegate>& delegate,
                std::optional<std::string> cancelButtonTitle,
                std::optional<std::string> destructiveButtonTitle,
                std::vector<std::string> otherButtonTitles = {});
    ~ActionSheet() override;

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ActionSheetDelegate>& delegate) { delegate_ = delegate; }

    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return int(buttonTitles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    // -1 when there is none.
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int index);
    int destructiveButtonIndex() const { return destructiveIndex_; }
    void setDestructiveButtonIndex(int index);
    // The first button that is neither cancel nor destructive; -1 when there is none.
    int firstOtherButtonIndex() const;

    bool isVisible() const { return visible_; }
    // Slides up from the bottom of the view (the key window when none); once.
    void showInView(const View::Ptr& view);
    void dismissWithClickedButtonIndex(int index, bool animated);
    // The system taking the sheet away (the test hook for what a device does to open sheets).
    void systemCancel();

    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<Button> buttonAtIndex(int index) const;

    // The sheet's height for the given width.
    Size sizeThatFits(Size size) const override;

protected:
    void layoutSubviews() override;
    void drawRect(gfx::Context& context, const Rect& rect) override;

private:
    void buttonPressed(const Button& button);
    void rebuildButtons();
    void finishDismissal(int index);

    std::string title_;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    std::vector<std::string> buttonTitles_;
    int cancelIndex_ = -1;
    int destructiveIndex_ = -1;
    bool visible_ = false;
    std::shared_ptr<Label> titleLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;
    View::Ptr dimmingView_;
    std::shared_ptr<ActionSheet> self_; // held while shown
};

} // namespace ui
