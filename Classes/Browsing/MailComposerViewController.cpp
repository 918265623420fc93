#include "Classes/Browsing/MailComposerViewController.h"

#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UIKit/Application.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <map>

FND_DEFINE_CLASS(MailComposerViewController, "MailComposerViewController", ui::ViewController, c) {
    c.factory();
}

namespace {

std::atomic<int> gActive{0};

std::optional<fnd::Data> readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return fnd::Data(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

MailComposerViewController::MailComposerViewController() = default;
MailComposerViewController::~MailComposerViewController() = default;

bool MailComposerViewController::mailComposerActive() { return gActive.load() > 0; }

std::string MailComposerViewController::mimeTypeForFileName(const std::string& fileName) {
    static const std::map<std::string, std::string> types = {
        {"png", "image/png"},   {"pnx", "image/png"},   {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},   {"bmp", "image/bmp"},   {"plist", "text/xml"}, {"html", "text/html"},
        {"css", "text/css"},    {"m4v", "video/x-m4v"}, {"mp4", "video/mp4"},  {"avi", "video/avi"},
        {"mov", "video/mov"},   {"js", "application/x-javascript"},
    };
    const auto dot = fileName.rfind('.');
    if (dot == std::string::npos) return "application/octet-stream";
    auto found = types.find(fileName.substr(dot + 1));
    return found == types.end() ? "application/octet-stream" : found->second;
}

void MailComposerViewController::showPicker(const std::shared_ptr<ui::ViewController>& presenter,
                                            std::function<void()> completion) {
    completion_ = std::move(completion);
    if (!svc::MailComposer::canSendMail() || !presenter) {
        // No mail account: the system's mail program gets a link with what fits in one.
        if (auto url = fnd::URL::parse(mailtoLink())) ui::Application::sharedApplication().openURL(*url);
        finish();
        return;
    }
    self_ = sharedSelf<MailComposerViewController>();
    presenter_ = presenter;
    composer_ = std::make_shared<svc::MailComposer>();
    composer_->setMailComposeDelegate(std::static_pointer_cast<svc::MailComposerDelegate>(self_));
    composer_->setToRecipients(toRecipients_);
    composer_->setCcRecipients(ccRecipients_);
    composer_->setBccRecipients(bccRecipients_);
    composer_->setSubject(subject_);
    composer_->setMessageBody(body_, false);
    for (const auto& attachment : attachments_) {
        auto name = attachment.find("filename");
        if (name == attachment.end() || !name->second.string()) continue;
        const std::string fileName = *name->second.string();
        std::optional<fnd::Data> bytes;
        if (auto data = attachment.find("data"); data != attachment.end() && data->second.data())
            bytes = *data->second.data();
        else if (auto path = attachment.find("path"); path != attachment.end() && path->second.string())
            bytes = readWhole(*path->second.string());
        if (bytes) composer_->addAttachmentData(std::move(*bytes), mimeTypeForFileName(fileName), fileName);
    }
    ++gActive;
    presenter->presentViewController(composer_, true);
}

std::string MailComposerViewController::mailtoLink() const {
    auto list = [](const std::vector<std::string>& addresses) {
        std::string text;
        for (std::size_t i = 0; i < addresses.size(); ++i)
            text += (i ? "," : "") + fnd::text::percentEncodedComponent(addresses[i]);
        return text;
    };
    std::string link = "mailto:" + list(toRecipients_) + "?subject=" + fnd::text::percentEncodedComponent(subject_);
    if (!ccRecipients_.empty()) link += "&cc=" + list(ccRecipients_);
    if (!bccRecipients_.empty()) link += "&bcc=" + list(bccRecipients_);
    return link + "&body=" + fnd::text::percentEncodedComponent(body_);
}

void MailComposerViewController::mailComposeController(svc::MailComposer&, svc::MailComposeResult,
                                                       const std::optional<std::string>&) {
    if (auto presenter = presenter_.lock()) presenter->dismissViewControllerAnimated(true);
    --gActive;
    finish();
}

void MailComposerViewController::finish() {
    auto keep = std::move(self_);
    if (auto done = std::move(completion_)) done();
}
