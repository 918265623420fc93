#pragma once
// A drawn alert that takes the platform alert's place when the message alerts' theme names it
// ("Custom"): the same creation, buttons and delegate calls, but shown as a view of the
// application (a container the application delegate may name, else the top view of the first
// window) instead of a window of its own, popping in with a small bounce.
//
// Life: made, shown (visible; the alert holds itself and its delegate), then a press or a
// dismissal from code (not visible), then removed and released after a short fade. A press on the
// cancel button tells the delegate alertViewCancel before the click. A second dismissal does
// nothing.
//
// Subclasses set the paddings, the width and the button alignment and paint themselves
// (ChromeAlertView). Main thread only.

#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Label.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the application delegate answers when it wants custom alerts in a view of its choosing.
class CustomAlertViewContainerProvider {
public:
    virtual ~CustomAlertViewContainerProvider() = default;
    // The view to show custom alerts in; null for the default.
    virtual std::shared_ptr<ui::View> containerViewForCustomAlertView() = 0;
};

class CustomAlertView : public ui::AlertView {
    FND_OBJECT()
public:
    enum ButtonAlignment : int { ButtonsSideBySide = 0, ButtonsStacked = 1 };

    static constexpr double kEntranceDuration = 0.2;
    static constexpr double kExitDuration = 0.2;

    // An empty alert (what the message alerts fill in).
    CustomAlertView();
    // Index 0 is the cancel title when one is given, then the other titles in order.
    CustomAlertView(const std::string& title, const std::string& message,
                    const std::shared_ptr<ui::AlertViewDelegate>& delegate,
                    std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles);
    // No buttons: the caller's view is the button area.
    CustomAlertView(const std::string& title, const std::string& message,
                    const std::shared_ptr<ui::AlertViewDelegate>& delegate,
                    std::shared_ptr<ui::View> customButtonsView);
    // A view in place of the message, with at most one other button.
    CustomAlertView(const std::string& title, std::shared_ptr<ui::View> customView,
                    const std::shared_ptr<ui::AlertViewDelegate>& delegate,
                    std::optional<std::string> cancelButtonTitle,
                    std::optional<std::string> otherButtonTitle);
    ~CustomAlertView() override;

    // In the application delegate's container, else the top view of the first window.
    void show() override;
    // In the given view (null: as show()). Nothing happens when there is nowhere to show it.
    virtual void showInView(const std::shared_ptr<ui::View>& view);
    void dismissWithClickedButtonIndex(int index, bool animated) override;
    // The height the alert needs for its content at a width.
    virtual double heightForWidth(double width) const;

    // Cancel title first (when given), then the other titles.
    std::vector<std::string> buttonTitles() const;
    std::vector<std::shared_ptr<ui::Button>> buttons() const;
    const std::shared_ptr<ui::View>& customView() const { return customView_; }
    const std::shared_ptr<ui::View>& customButtonsView() const { return customButtonsView_; }
    double xPadding() const { return xPadding_; }
    double yPadding() const { return yPadding_; }
    double width() const { return width_; }
    int buttonAlignment() const { return buttonAlignment_; }

protected:
    void buttonPressedAtIndex(int index) override;
    void layoutSubviews() override;

    // The wrapped height of a label's text at a width in its font; 0 without text.
    static double textHeight(const ui::Label& label, double width);

    double xPadding_ = 0;
    double yPadding_ = 0;
    double width_ = 300;
    int buttonAlignment_ = ButtonsSideBySide;

private:
    void setUp();
    void runEntrance();
    void finishDismissal(int index);

    std::shared_ptr<ui::View> customView_;
    std::shared_ptr<ui::View> customButtonsView_;
    std::shared_ptr<CustomAlertView> self_;               // held while shown
    std::shared_ptr<ui::AlertViewDelegate> heldDelegate_; // the delegate is kept until dismissed
    std::shared_ptr<ui::View> scrim_;                     // dims the container while shown
};
