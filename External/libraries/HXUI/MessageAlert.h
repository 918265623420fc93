#pragma once
// The one way the system tells the user something in a modal alert or asks a yes/no or button
// question. Each call builds an alert, shows it at once and returns; the answer comes later
// through a target's action (called with the call's object as sender) or a completion.
//
// Alerts that need an answer get a MessageAlert of their own as delegate, which keeps itself
// alive until the first press (or the system's cancel) and then lets go. Targets are held weakly:
// an answer for a screen that has gone away is dropped rather than keeping that screen alive.
//
// With a theme name set, alerts are made from the class "<name>AlertView" (a subclass of the
// platform alert registered by that name); with none, or when no such class is registered, the
// platform alert. Button titles "OK", "Error", "Success", "Help", "NO" and "YES" are localised.
//
// Crash-report keys: "lastMessageAlertTitle" (each alert shown) and "lastMessageAlertIndex" (each
// button pressed). Main thread only.

#include "Platform/Foundation/TargetAction.h"
#include "Platform/UIKit/AlertView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class MessageAlert : public ui::AlertViewDelegate {
public:
    enum AlertType : int { ErrorWithHelp = 0, YesNo = 1, SuccessWithHelp = 2, Button = 3, ButtonAndCancel = 4 };

    // No answer.
    static void showInfoMessage(const std::string& message);
    static void showErrorMessage(const std::string& message);
    static void showSuccessMessage(const std::string& message);
    // "Help" opens the Info.plist address "HelpURL"; the help text is not used.
    static void showErrorMessage(const std::string& message, const std::string& help);
    static void showSuccessMessage(const std::string& message, const std::string& help);
    // "NO" (index 0) and "YES" (index 1).
    static void showYesNoMessage(const std::string& message, const std::string& title, fnd::TargetAction yes,
                                 fnd::TargetAction no = {}, std::shared_ptr<fnd::Object> object = nullptr);
    // One button.
    static void showMessage(const std::string& message, const std::string& title, const std::string& buttonTitle,
                            fnd::TargetAction action, std::shared_ptr<fnd::Object> object = nullptr);
    // A cancel button (index 0) and a button (index 1).
    static void showMessage(const std::string& message, const std::string& title, const std::string& buttonTitle,
                            const std::string& cancelButtonTitle, fnd::TargetAction action,
                            std::shared_ptr<fnd::Object> object = nullptr);
    static void showMessage(const std::string& message, const std::string& title, const std::string& buttonTitle,
                            const std::string& cancelButtonTitle, fnd::TargetAction action,
                            fnd::TargetAction cancelAction);
    // The completion hears whether the alert was cancelled (index 0).
    static void showMessage(const std::string& message, const std::string& title, const std::string& buttonTitle,
                            const std::string& cancelButtonTitle, std::function<void(bool cancelled)> completion);

    static void setTheme(std::optional<std::string> name);
    static const std::optional<std::string>& theme();
    // The name of the class alerts are made from now.
    static std::string alertViewClass();
    static void crashReportLog(const ui::AlertView& alert);

    // The last alert shown, while it is alive (for tests and callers that look at it).
    static std::shared_ptr<ui::AlertView> lastAlert();

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    bool alertViewCancel(ui::AlertView& alert) override;
    // An alert closed by code (no button pressed) lets its answer go too.
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) override;

    AlertType alertType() const { return type_; }

private:
    MessageAlert() = default;
    static void show(const std::string& title, const std::string& message, std::optional<std::string> cancel,
                     std::optional<std::string> other, std::shared_ptr<MessageAlert> answer);
    static std::shared_ptr<MessageAlert> make(AlertType type);

    AlertType type_ = ErrorWithHelp;
    fnd::TargetAction action_;
    fnd::TargetAction cancelAction_;
    std::shared_ptr<fnd::Object> object_;
    std::function<void(bool)> completion_;
    bool cancelAnswered_ = false; // the cancel action ran for a cancel
    std::shared_ptr<MessageAlert> selfRetainer_;
};
