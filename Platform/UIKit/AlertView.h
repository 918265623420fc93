#pragma once
// An alert: a title, a message and a row (two buttons) or a column (one, or three and more) of
// buttons, shown over everything in a window of its own with the screen dimmed behind it. The
// cancel button, when there is one, takes index 0 as made and sits on the left of a row or at the
// bottom of a column; the other buttons follow in order.
//
// While shown the alert keeps itself alive. A press on a button tells the delegate which index was
// clicked, then dismisses the alert (animated) with that index: the delegate hears will-dismiss,
// and did-dismiss once the alert is gone. A dismissal from code tells only will/did-dismiss.
//
// The title, message and buttons are ordinary subviews (labels and buttons; each button tagged
// with its index), laid out by layoutSubviews, so a subclass may rearrange them after the base
// layout. A subclass that presents itself in its own way (a drawn alert placed in a view of the
// application rather than a window of its own) overrides show, the press of a button and the
// dismissal, and keeps the visible flag through setVisible.
//
// The look is the shared one (ui::look, dark family) unless a theme sets the panel, rim, button and
// destructive colours through the appearance proxy. A button marked destructive wears the
// destructive colour on every look.
//
// Main thread only.

#include "Platform/UIKit/View.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

class AlertView;
class Button;
class Label;

// Every operation is optional.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView& alert, int index) { (void)alert, (void)index; }
    // The system cancels the alert. Return true when handled; otherwise the alert acts as if its
    // cancel button had been pressed.
    virtual bool alertViewCancel(AlertView& alert) {
        (void)alert;
        return false;
    }
    virtual void willPresentAlertView(AlertView& alert) { (void)alert; }
    virtual void didPresentAlertView(AlertView& alert) { (void)alert; }
    virtual void alertViewWillDismissWithButtonIndex(AlertView& alert, int index) {
        (void)alert, (void)index;
    }
    virtual void alertViewDidDismissWithButtonIndex(AlertView& alert, int index) { (void)alert, (void)index; }
};

class AlertView : public View {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<AlertView>;

    static constexpr double kWidth = 284;

    AlertView();
    AlertView(const std::string& title, const std::string& message,
              const std::shared_ptr<AlertViewDelegate>& delegate,
              std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles = {});
    ~AlertView() override;

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const std::string& message() const { return message_; }
    void setMessage(const std::string& message);
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<AlertViewDelegate>& delegate) { delegate_ = delegate; }

    // Adds a button at the end; its index.
    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return int(buttonTitles_.size()); }
    // The title at an index; empty outside the buttons.
    std::string buttonTitleAtIndex(int index) const;
    // -1 when there is no cancel button.
    int cancelButtonIndex() const { return cancelIndex_; }
    // The panel's fill; the look's alert panel when none. Themes set it through the appearance proxy.
    const std::optional<gfx::Color>& panelColor() const { return panelColor_; }
    void setPanelColor(std::optional<gfx::Color> color);
    // The rim around the panel; none draws the look's rim.
    const std::optional<gfx::Color>& panelBorderColor() const { return panelBorderColor_; }
    void setPanelBorderColor(std::optional<gfx::Color> color);
    // The buttons' face and title colours, and the title colour of the destructive button; none
    // takes the look's.
    void setButtonColor(std::optional<gfx::Color> color);
    void setButtonTitleColor(std::optional<gfx::Color> color);
    void setDestructiveColor(std::optional<gfx::Color> color);
    gfx::Color destructiveColor() const;
    void setCancelButtonIndex(int index);
    // The button whose action cannot be undone (delete, sign out); -1 when none.
    int destructiveButtonIndex() const { return destructiveIndex_; }
    void setDestructiveButtonIndex(int index);
    // The index of the first button that is not the cancel button; -1 when there is none.
    int firstOtherButtonIndex() const;

    bool isVisible() const { return visible_; }
    // Shows the alert over the screen (once; nothing while it is shown).
    virtual void show();
    // Takes the alert away as if that button had been pressed, without telling the delegate of a
    // click; nothing when it is not shown.
    virtual void dismissWithClickedButtonIndex(int index, bool animated);
    // The system taking the alert away (the test hook for what a device does to open alerts).
    void systemCancel();
    // Takes every alert still shown off the screen at once, telling no delegate: an alert keeps
    // itself while shown, and one a test left up must not sit over the next test's windows.
    static void resetForTesting();

    // What the alert shows, for callers that look inside (and for tests that tap).
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<Label> messageLabel() const { return messageLabel_; }
    // The button of an index, or null.
    std::shared_ptr<Button> buttonAtIndex(int index) const;

    // The alert's height for its width, title, message and buttons.
    Size sizeThatFits(Size size) const override;

protected:
    void layoutSubviews() override;
    void drawRect(gfx::Context& context, const Rect& rect) override;
    // A press on the button of that index while the alert is shown: the delegate hears the click,
    // then the alert is dismissed (animated) with that index.
    virtual void buttonPressedAtIndex(int index);
    void setVisible(bool visible) { visible_ = visible; }
    // Gives the buttons their faces, fonts and title colours; run again whenever one of the
    // colours or the destructive button changes. A subclass with faces of its own overrides it.
    virtual void styleButtons();

private:
    void buttonPressed(const Button& button);
    void rebuildButtons();
    void finishDismissal(int index);
    // Centres the panel in the application's area, turned to the status bar's orientation.
    void placeForStatusBarOrientation();
    // Buttons side by side (exactly two) or stacked.
    bool buttonsInRow() const { return buttonTitles_.size() == 2; }
    // The button indices top to bottom, or left to right in a row.
    std::vector<int> displayOrder() const;

    std::string title_;
    std::string message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::vector<std::string> buttonTitles_;
    int cancelIndex_ = -1;
    int destructiveIndex_ = -1;
    bool visible_ = false;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<Window> window_;
    std::weak_ptr<Window> previousKeyWindow_;
    std::shared_ptr<AlertView> self_; // held while shown
    std::optional<gfx::Color> panelColor_;
    std::optional<gfx::Color> panelBorderColor_;
    std::optional<gfx::Color> buttonColor_;
    std::optional<gfx::Color> buttonTitleColor_;
    std::optional<gfx::Color> destructiveColor_;
};

} // namespace ui
