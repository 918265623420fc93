#pragma once
// The platform's mail composer, standing in for the phone's mail sheet. There is no mail account
// on Linux: a device "has one" when the mail outbox folder (<data root>/Outbox/Mail) exists. The
// tamblor program makes it at start (a device without one: --no-mail); tests make it where they
// want mail sent. The sheet's To, Cc, Bcc and Subject are fields that take typing (addresses as a
// list with commas); what they hold when Send is touched is what is written.
// Sending writes the mail there as an RFC 5322 message (MIME, attachments in base64) named
// "<time>-<UUID>.eml"; header texts that are not plain ASCII travel as encoded words (RFC 2047)
// and such attachment names as encoded parameters (RFC 2231); saving writes it to the outbox's "Drafts" folder; a write that fails ends
// the mail as Failed. The screen is a navigation controller showing the mail with Cancel and Send;
// send(), saveDraft() and cancel() are what its buttons (and tests) call.
//
// Main thread only.

#include "Platform/Foundation/Value.h"
#include "Platform/Services/MailComposerDelegate.h"
#include "Platform/UIKit/NavigationController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace svc {

class MailComposer : public ui::NavigationController {
    FND_OBJECT()
public:
    struct Attachment {
        fnd::Data data;
        std::string mimeType;
        std::string fileName;
    };

    MailComposer();
    ~MailComposer() override;

    // Whether a mail account is set up: the outbox folder exists.
    static bool canSendMail();
    // <data root>/Outbox/Mail.
    static std::string outboxDirectory();
    static std::string draftsDirectory();
    // The sender of every mail ("owner@localhost" unless set).
    static void setSenderAddress(std::string address);
    static std::string senderAddress();

    void setMailComposeDelegate(std::weak_ptr<MailComposerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<MailComposerDelegate> mailComposeDelegate() const { return delegate_.lock(); }

    void setSubject(std::string subject);
    const std::string& subject() const { return subject_; }
    void setToRecipients(std::vector<std::string> recipients);
    const std::vector<std::string>& toRecipients() const { return toRecipients_; }
    void setCcRecipients(std::vector<std::string> recipients);
    const std::vector<std::string>& ccRecipients() const { return ccRecipients_; }
    // Kept in the sender's copy (the outbox file) only.
    void setBccRecipients(std::vector<std::string> recipients);
    const std::vector<std::string>& bccRecipients() const { return bccRecipients_; }
    void setMessageBody(std::string body, bool isHTML);
    const std::string& messageBody() const { return body_; }
    bool isBodyHTML() const { return bodyIsHTML_; }
    void addAttachmentData(fnd::Data data, std::string mimeType, std::string fileName);
    const std::vector<Attachment>& attachments() const { return attachments_; }
    void setTitle(std::string title) override;

    // The mail as it would be written now.
    std::string rfc5322Message() const;

    // End the mail; each reports to the delegate once and does nothing after the first.
    void send();
    void saveDraft();
    void cancel();
    bool isFinished() const { return finished_; }

protected:
    void viewDidLoad() override;

private:
    void finish(MailComposeResult result, std::optional<std::string> error);
    bool writeTo(const std::string& folder, std::string* error) const;
    void refreshPage();

    std::weak_ptr<MailComposerDelegate> delegate_;
    std::string subject_;
    std::vector<std::string> toRecipients_;
    std::vector<std::string> ccRecipients_;
    std::vector<std::string> bccRecipients_;
    std::string body_;
    bool bodyIsHTML_ = false;
    std::vector<Attachment> attachments_;
    bool finished_ = false;
    std::shared_ptr<ui::ViewController> page_;
};

} // namespace svc
