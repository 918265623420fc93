#include "Classes/Keypads/Photo Password/UI/Setup/SecurityPasswordMailer.h"

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Graphics/ImageRepresentation.h"

SecurityPasswordMailer::SecurityPasswordMailer(std::shared_ptr<ui::ViewController> rootController)
    : rootController_(std::move(rootController)) {
    if (svc::MailComposer::canSendMail()) mailComposer_ = std::make_shared<svc::MailComposer>();
}

void SecurityPasswordMailer::mailPassword() {
    self_ = shared_from_this();
    if (!mailComposer_ || !rootController_) {
        // Nothing was offered, so nothing was kept: the caller hears NO.
        finish(false);
        return;
    }
    mailComposer_->setMailComposeDelegate(weak_from_this());
    mailComposer_->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    mailComposer_->setTitle("Password");
    mailComposer_->setSubject("Photo Password");
    mailComposer_->setMessageBody("Here is my Photo Password so I don't forget it.", false);
    if (passwordImage_) mailComposer_->addAttachmentData(gfx::pngRepresentation(*passwordImage_), "image/png", kAttachmentName);
    rootController_->presentViewController(mailComposer_, true);
}

void SecurityPasswordMailer::mailComposeController(svc::MailComposer&, svc::MailComposeResult result,
                                                   const std::optional<std::string>&) {
    if (rootController_) rootController_->dismissViewControllerAnimated(true);
    // Only a mail that left or was kept counts; a failed one must not read as the owner's copy.
    finish(result == svc::MailComposeResult::Sent || result == svc::MailComposeResult::Saved);
}

void SecurityPasswordMailer::finish(bool result) {
    auto keep = std::move(self_);
    if (rootController_ && finished_) finished_(result);
}
