#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Services/MailComposer.h"
#include "support/Command.h"
#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

struct Recorder : svc::MailComposerDelegate {
    std::vector<svc::MailComposeResult> results;
    std::optional<std::string> error;
    void mailComposeController(svc::MailComposer&, svc::MailComposeResult result,
                               const std::optional<std::string>& why) override {
        results.push_back(result);
        error = why;
    }
};

std::vector<fs::path> emlFiles(const std::string& folder) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".eml") files.push_back(entry.path());
    return files;
}

class MailComposerTest : public ::testing::Test {
protected:
    void enableMail() { ASSERT_TRUE(fnd::FileManager::createDirectory(svc::MailComposer::outboxDirectory(), true)); }

    std::shared_ptr<svc::MailComposer> composer() {
        auto mail = std::make_shared<svc::MailComposer>();
        mail->setMailComposeDelegate(recorder);
        mail->setSubject("Photo Password");
        mail->setMessageBody("Here is my Photo Password so I don't forget it.", false);
        mail->addAttachmentData(attachment, "image/png", "MyPhotoPassword.png");
        return mail;
    }

    testsupport::ScopedSandbox sandbox;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    fnd::Data attachment = [] {
        fnd::Data bytes;
        for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 7));
        return bytes;
    }();
};

TEST_F(MailComposerTest, MailCanBeSentOnlyWithAnOutbox) {
    EXPECT_FALSE(svc::MailComposer::canSendMail());
    enableMail();
    EXPECT_TRUE(svc::MailComposer::canSendMail());
}

TEST_F(MailComposerTest, SendingWritesAMessageThatAMimeParserReads) {
    enableMail();
    auto mail = composer();
    mail->send();
    mail->send(); // once only
    ASSERT_EQ(recorder->results, std::vector{svc::MailComposeResult::Sent});
    auto files = emlFiles(svc::MailComposer::outboxDirectory());
    ASSERT_EQ(files.size(), 1u);

    const std::string script = R"PY(
import email, email.policy, sys, hashlib
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)
print(m['Subject'])
print(m.get_content_type())
print(m.get_body(preferencelist=('plain',)).get_content().strip())
for part in m.iter_attachments():
    print(part.get_filename(), part.get_content_type(), len(part.get_content()), sum(part.get_content()) % 65536)
print('date' if m['Date'] and m['From'] and m['Message-ID'] else 'missing')
)PY";
    std::ofstream(sandbox.dir().path() / "read.py") << script;
    auto read = testsupport::runCommand(std::string(testsupport::python3()) + " " + testsupport::shellQuote((sandbox.dir().path() / "read.py").string()) +
                                        " " + testsupport::shellQuote(files[0].string()));
    ASSERT_EQ(read.status, 0) << read.output;
    int sum = 0;
    for (auto b : attachment) sum += b;
    EXPECT_EQ(read.output, "Photo Password\nmultipart/mixed\nHere is my Photo Password so I don't forget it.\n"
                           "MyPhotoPassword.png image/png 1000 " +
                               std::to_string(sum % 65536) + "\ndate\n");
}

TEST_F(MailComposerTest, TheOtherEndings) {
    enableMail();
    {
        auto mail = composer();
        mail->cancel();
        mail->send();
    }
    EXPECT_TRUE(emlFiles(svc::MailComposer::outboxDirectory()).empty());
    composer()->saveDraft();
    EXPECT_EQ(emlFiles(svc::MailComposer::draftsDirectory()).size(), 1u);
    EXPECT_TRUE(emlFiles(svc::MailComposer::outboxDirectory()).empty());

    // The account goes away while the mail is open: the send fails and says why.
    auto mail = composer();
    ASSERT_TRUE(fnd::FileManager::removeItem(svc::MailComposer::outboxDirectory()));
    mail->send();
    EXPECT_EQ(recorder->results, (std::vector{svc::MailComposeResult::Cancelled, svc::MailComposeResult::Saved,
                                              svc::MailComposeResult::Failed}));
    EXPECT_TRUE(recorder->error.has_value());
}

TEST_F(MailComposerTest, HeaderTextCannotStartHeadersOfItsOwn) {
    svc::MailComposer mail;
    mail.setSubject("Hi\r\nBcc: someone@example.com");
    mail.setToRecipients({"a@example.com\nX-Evil: 1"});
    mail.addAttachmentData({1, 2, 3}, "image/png", "a\"b\r\n.png");
    const std::string message = mail.rfc5322Message();
    EXPECT_EQ(message.find("\r\nBcc:"), std::string::npos);
    EXPECT_EQ(message.find("\nX-Evil"), std::string::npos);
    EXPECT_NE(message.find("filename*=utf-8''a%22b%20%20.png"), std::string::npos);
    mail.setSubject("Fotó");
    EXPECT_NE(mail.rfc5322Message().find("Subject: =?UTF-8?B?Rm90w7M=?="), std::string::npos);
}

} // namespace
