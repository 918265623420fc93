#pragma once
// Sends text by mail through the platform's mail composer: presented from a view controller when
// the device can send mail, else handed to the system as a "mailto:" address. It shows no view
// of its own and keeps itself alive until the mail ends, so callers may let go of it at once.
//
// Main thread only.

#include "Platform/Services/MailComposerDelegate.h"
#include "Platform/UIKit/ViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace svc {
class MailComposer;
}

class MailComposerViewController : public ui::ViewController, public svc::MailComposerDelegate {
    FND_OBJECT()
public:
    MailComposerViewController() = default;

    const std::string& body() const { return body_; }
    void setBody(std::string body) { body_ = std::move(body); }

    // Presents the composer from `presenting`; the completion runs once the mail ends (at once
    // when the mail went to the system instead).
    void showPicker(const std::shared_ptr<ui::ViewController>& presenting, std::function<void()> completion);
    const std::shared_ptr<svc::MailComposer>& composer() const { return composer_; }

    void mailComposeController(svc::MailComposer& composer, svc::MailComposeResult result,
                               const std::optional<std::string>& error) override;

private:
    std::string body_;
    std::function<void()> completion_;
    std::shared_ptr<svc::MailComposer> composer_;
    std::shared_ptr<ui::ViewController> presenting_;
    std::shared_ptr<MailComposerViewController> self_; // while the composer is shown
};
