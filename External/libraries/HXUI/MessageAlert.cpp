#include "External/libraries/HXUI/MessageAlert.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/CrashReport.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UIKit/Application.h"

namespace {

std::optional<std::string>& themeName() {
    static std::optional<std::string> name;
    return name;
}

std::weak_ptr<ui::AlertView>& lastShown() {
    static std::weak_ptr<ui::AlertView> alert;
    return alert;
}

std::shared_ptr<ui::AlertView> makeAlertView() {
    const std::string name = MessageAlert::alertViewClass();
    if (name != "UIAlertView")
        if (const fnd::ClassInfo* info = fnd::ClassRegistry::shared().classNamed(name))
            if (auto alert = std::dynamic_pointer_cast<ui::AlertView>(info->create())) return alert;
    return std::make_shared<ui::AlertView>();
}

} // namespace

std::shared_ptr<MessageAlert> MessageAlert::make(AlertType type) {
    std::shared_ptr<MessageAlert> answer(new MessageAlert());
    answer->type_ = type;
    answer->selfRetainer_ = answer;
    return answer;
}

void MessageAlert::show(const std::string& title, const std::string& message, std::optional<std::string> cancel,
                        std::optional<std::string> other, std::shared_ptr<MessageAlert> answer) {
    auto alert = makeAlertView();
    alert->setTitle(title);
    alert->setMessage(message);
    if (cancel) alert->setCancelButtonIndex(alert->addButtonWithTitle(*cancel));
    if (other) alert->addButtonWithTitle(*other);
    if (answer) alert->setDelegate(answer);
    crashReportLog(*alert);
    lastShown() = alert;
    alert->show();
}

void MessageAlert::showInfoMessage(const std::string& message) {
    show("", message, fnd::localized("OK"), std::nullopt, nullptr);
}

void MessageAlert::showErrorMessage(const std::string& message) {
    show(fnd::localized("Error"), message, fnd::localized("OK"), std::nullopt, nullptr);
}

void MessageAlert::showSuccessMessage(const std::string& message) {
    show(fnd::localized("Success"), message, fnd::localized("OK"), std::nullopt, nullptr);
}

void MessageAlert::showErrorMessage(const std::string& message, const std::string&) {
    show(fnd::localized("Error"), message, fnd::localized("OK"), fnd::localized("Help"), make(ErrorWithHelp));
}

void MessageAlert::showSuccessMessage(const std::string& message, const std::string&) {
    show(fnd::localized("Success"), message, fnd::localized("OK"), fnd::localized("Help"), make(SuccessWithHelp));
}

void MessageAlert::showYesNoMessage(const std::string& message, const std::string& title, fnd::TargetAction yes,
                                    fnd::TargetAction no, std::shared_ptr<fnd::Object> object) {
    auto answer = make(YesNo);
    answer->action_ = std::move(yes);
    answer->cancelAction_ = std::move(no);
    answer->object_ = std::move(object);
    show(title, message, fnd::localized("NO"), fnd::localized("YES"), answer);
}

void MessageAlert::showMessage(const std::string& message, const std::string& title, const std::string& buttonTitle,
                               fnd::TargetAction action, std::shared_ptr<fnd::Object> object) {
    auto answer = make(Button);
    answer->action_ = std::move(action);
    answer->object_ = std::move(object);
    show(title, message, std::nullopt, buttonTitle, answer);
}

void MessageAlert::showMessage(const std::string& message, const std::string& title, const std::string& buttonTitle,
                               const std::string& cancelButtonTitle, fnd::TargetAction action,
                               std::shared_ptr<fnd::Object> object) {
    auto answer = make(ButtonAndCancel);
    answer->action_ = std::move(action);
    answer->object_ = std::move(object);
    show(title, message, cancelButtonTitle, buttonTitle, answer);
}

void MessageAlert::showMessage(const std::string& message, const std::string& title, const std::string& buttonTitle,
                               const std::string& cancelButtonTitle, fnd::TargetAction action,
                               fnd::TargetAction cancelAction) {
    auto answer = make(ButtonAndCancel);
    answer->action_ = std::move(action);
    answer->cancelAction_ = std::move(cancelAction);
    show(title, message, cancelButtonTitle, buttonTitle, answer);
}

void MessageAlert::showMessage(const std::string& message, const std::string& title, const std::string& buttonTitle,
                               const std::string& cancelButtonTitle, std::function<void(bool)> completion) {
    auto answer = make(ButtonAndCancel);
    answer->completion_ = std::move(completion);
    show(title, message, cancelButtonTitle, buttonTitle, answer);
}

void MessageAlert::setTheme(std::optional<std::string> name) {
    themeName() = std::move(name);
}

const std::optional<std::string>& MessageAlert::theme() {
    return themeName();
}

std::string MessageAlert::alertViewClass() {
    if (!themeName()) return "UIAlertView";
    const std::string name = *themeName() + "AlertView";
    const fnd::ClassInfo* info = fnd::ClassRegistry::shared().classNamed(name);
    // A theme without alert views of its own shows the platform's.
    return info && info->isSubclassOf("UIAlertView") && info->hasFactory() ? name : "UIAlertView";
}

void MessageAlert::crashReportLog(const ui::AlertView& alert) {
    fnd::CrashReport::sharedInstance().setValue("lastMessageAlertTitle", alert.title());
}

std::shared_ptr<ui::AlertView> MessageAlert::lastAlert() {
    return lastShown().lock();
}

void MessageAlert::alertViewClickedButtonAtIndex(ui::AlertView&, int index) {
    fnd::CrashReport::sharedInstance().setValue("lastMessageAlertIndex", std::to_string(index));
    fnd::Object* object = object_.get();
    switch (type_) {
    case ErrorWithHelp:
    case SuccessWithHelp:
        if (index == 1) {
            const std::string help = fnd::Bundle::mainBundle()->objectForInfoDictionaryKey("HelpURL").stringValue();
            if (auto url = fnd::URL::parse(help); url && !help.empty())
                ui::Application::sharedApplication().openURL(*url);
        }
        break;
    case YesNo:
        if (index == 1)
            action_.invoke(object);
        else if (index == 0 && !cancelAction_.isEmpty() && !cancelAnswered_)
            cancelAction_.invoke(object);
        break;
    case Button:
        if (index == 0) action_.invoke(object);
        break;
    case ButtonAndCancel:
        if (completion_)
            completion_(index == 0);
        else if (index == 1)
            action_.invoke(object);
        else if (index == 0 && !cancelAction_.isEmpty() && !cancelAnswered_)
            cancelAction_.invoke(object);
        break;
    }
    selfRetainer_.reset();
}

void MessageAlert::alertViewDidDismissWithButtonIndex(ui::AlertView&, int) {
    // Alerts tell of a press before they close, so nothing is left to answer here.
    selfRetainer_.reset();
}

bool MessageAlert::alertViewCancel(ui::AlertView&) {
    // Drawn alerts tell of a press on their cancel button as a cancel and then as a click; the
    // cancel action runs once for the two.
    if (!cancelAction_.isEmpty() && !cancelAnswered_) cancelAction_.invoke();
    cancelAnswered_ = true;
    selfRetainer_.reset();
    return true;
}
