#include "Classes/Import/MailComposerViewController.h"

#include "Platform/Foundation/Escaping.h"
#include "Platform/Services/MailComposer.h"
#include "Platform/UIKit/Application.h"

FND_DEFINE_CLASS(MailComposerViewController, "MailComposerViewController", ui::ViewController, c) {}

void MailComposerViewController::showPicker(const std::shared_ptr<ui::ViewController>& presenting,
                                            std::function<void()> completion) {
    if (!svc::MailComposer::canSendMail() || !presenting) {
        if (auto url = fnd::URL::parse("mailto:?body=" + fnd::text::percentEncodedComponent(body_)))
            ui::Application::sharedApplication().openURL(*url);
        if (completion) completion();
        return;
    }
    completion_ = std::move(completion);
    composer_ = std::make_shared<svc::MailComposer>();
    composer_->setMessageBody(body_, false);
    composer_->setMailComposeDelegate(weakSelf<MailComposerViewController>());
    presenting_ = presenting;
    self_ = sharedSelf<MailComposerViewController>();
    presenting->presentViewController(composer_, true);
}

void MailComposerViewController::mailComposeController(svc::MailComposer&, svc::MailComposeResult,
                                                       const std::optional<std::string>&) {
    auto keep = std::exchange(self_, nullptr);
    if (auto presenting = std::exchange(presenting_, nullptr)) presenting->dismissViewControllerAnimated(true);
    composer_.reset();
    if (auto done = std::exchange(completion_, nullptr)) done();
}
