#pragma once
// Offers the owner a prepared mail with the picture of a new photo password attached, so the
// password is not forgotten. The root controller presents the platform's mail composer; the caller
// hears how it ended through its finished call: YES when the mail was sent or saved, NO when it was
// cancelled, failed, or the device cannot send mail at all.
//
// The mailer keeps itself (and so its root controller) alive from mailPassword until it has
// reported once; callers make one, set it up, call mailPassword and let it go.
//
// Main thread only.

#include "Platform/Graphics/Image.h"
#include "Platform/Services/MailComposer.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/ViewController.h"

#include <functional>
#include <memory>
#include <string>

class SecurityPasswordMailer : public svc::MailComposerDelegate,
                               public std::enable_shared_from_this<SecurityPasswordMailer> {
public:
    static constexpr const char* kAttachmentName = "MyPhotoPassword.png";

    explicit SecurityPasswordMailer(std::shared_ptr<ui::ViewController> rootController);

    const gfx::Image::Ptr& passwordImage() const { return passwordImage_; }
    void setPasswordImage(gfx::Image::Ptr image) { passwordImage_ = std::move(image); }
    // Called once with the answer (the settings screen's keypadEmailPasswordImageFinished).
    using Finished = std::function<void(bool sent)>;
    void setFinished(Finished finished) { finished_ = std::move(finished); }

    // Shows the mail, or reports NO at once when there is no composer.
    void mailPassword();

    void mailComposeController(svc::MailComposer& composer, svc::MailComposeResult result,
                               const std::optional<std::string>& error) override;

    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const { return true; }

    // Null when the device could not send mail when the mailer was made.
    const std::shared_ptr<svc::MailComposer>& mailComposer() const { return mailComposer_; }

private:
    void finish(bool result);

    gfx::Image::Ptr passwordImage_;
    std::shared_ptr<ui::ViewController> rootController_;
    std::shared_ptr<svc::MailComposer> mailComposer_;
    Finished finished_;
    std::shared_ptr<SecurityPasswordMailer> self_; // held while the mail is open
};
