#pragma once
// Sends something by mail through the platform's mail sheet: the caller sets recipients, subject,
// body and attachments and calls showPicker. Each attachment is a dictionary: "filename" (its
// extension picks the MIME type, "application/octet-stream" when unknown) with either "data" (the
// bytes) or "path" (a file read whole; an attachment whose file cannot be read is left out).
// Without a mail account the system is handed a "mailto:" link instead. The completion runs once,
// when the sheet has closed; the composer keeps itself alive until then.
//
// Main thread only.

#include "Platform/Foundation/Value.h"
#include "Platform/Services/MailComposer.h"
#include "Platform/UIKit/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class MailComposerViewController : public ui::ViewController, public svc::MailComposerDelegate {
    FND_OBJECT()
public:
    MailComposerViewController();
    ~MailComposerViewController() override;

    // A composer sheet is on screen (other screens keep their state meanwhile).
    static bool mailComposerActive();
    // The MIME type of a file name's extension, "application/octet-stream" when unknown.
    static std::string mimeTypeForFileName(const std::string& fileName);

    const std::vector<std::string>& toRecipients() const { return toRecipients_; }
    void setToRecipients(std::vector<std::string> recipients) { toRecipients_ = std::move(recipients); }
    const std::vector<std::string>& ccRecipients() const { return ccRecipients_; }
    void setCcRecipients(std::vector<std::string> recipients) { ccRecipients_ = std::move(recipients); }
    const std::vector<std::string>& bccRecipients() const { return bccRecipients_; }
    void setBccRecipients(std::vector<std::string> recipients) { bccRecipients_ = std::move(recipients); }
    const std::string& subject() const { return subject_; }
    void setSubject(std::string subject) { subject_ = std::move(subject); }
    const std::string& body() const { return body_; }
    void setBody(std::string body) { body_ = std::move(body); }
    const std::vector<fnd::Dictionary>& attachments() const { return attachments_; }
    void setAttachments(std::vector<fnd::Dictionary> attachments) { attachments_ = std::move(attachments); }
    const std::shared_ptr<svc::MailComposer>& composer() const { return composer_; }

    // Presents the sheet from `presenter`, or hands the mail to the system as a "mailto:" link
    // (recipients, subject and body; attachments cannot travel in one) when no mail can be sent.
    // The completion runs once either way: when the sheet has closed, or after the hand-over.
    void showPicker(const std::shared_ptr<ui::ViewController>& presenter, std::function<void()> completion);
    void showPicker(const std::shared_ptr<ui::ViewController>& presenter) { showPicker(presenter, [] {}); }
    // The link the fallback opens.
    std::string mailtoLink() const;

    void mailComposeController(svc::MailComposer& composer, svc::MailComposeResult result,
                               const std::optional<std::string>& error) override;

private:
    void finish();

    std::vector<std::string> toRecipients_;
    std::vector<std::string> ccRecipients_;
    std::vector<std::string> bccRecipients_;
    std::string subject_;
    std::string body_;
    std::vector<fnd::Dictionary> attachments_;
    std::function<void()> completion_;
    std::shared_ptr<svc::MailComposer> composer_;
    std::weak_ptr<ui::ViewController> presenter_;
    std::shared_ptr<MailComposerViewController> self_;
};
