#include "Classes/Keypads/Photo Password/UI/Setup/SecurityPasswordMailer.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/ImageContext.h"
#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/Window.h"
#include "support/ManualClock.h"
#include "support/ScopedSandbox.h"
#include "support/UIKitFixture.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A settings screen as the mailer's users are: it hears the answer.
class MailingScreen : public ui::ViewController {
    FND_OBJECT()
public:
    void keypadEmailPasswordImageFinished(bool sent) { answers.push_back(sent); }
    std::vector<bool> answers;
};

} // namespace

FND_DEFINE_CLASS(MailingScreen, "TestMailingScreen", ui::ViewController, c) {
}

namespace {

gfx::Image::Ptr passwordPicture() {
    auto context = gfx::Context::makeImage({60, 40}, false, 2);
    context->setFillColor(gfx::Color::rgb(0.2, 0.6, 0.5));
    context->fillRect({0, 0, 60, 40});
    return context->makeImage();
}

class SecurityPasswordMailerTest : public testsupport::InterfaceTest {
protected:
    void SetUp() override {
        window = makeWindow();
        screen = std::make_shared<MailingScreen>();
        window->setRootViewController(screen);
        clock.advance(1);
    }

    // Makes a mailer, starts it and lets it go, as the settings screens do.
    std::weak_ptr<SecurityPasswordMailer> startMail() {
        auto mailer = std::make_shared<SecurityPasswordMailer>(screen);
        mailer->setPasswordImage(passwordPicture());
        std::weak_ptr<MailingScreen> weak = screen;
        mailer->setFinished([weak](bool sent) {
            if (auto self = weak.lock()) self->keypadEmailPasswordImageFinished(sent);
        });
        mailer->mailPassword();
        clock.advance(1);
        return mailer;
    }

    std::shared_ptr<svc::MailComposer> shownComposer() {
        return std::dynamic_pointer_cast<svc::MailComposer>(screen->presentedViewController());
    }

    testsupport::ScopedSandbox sandbox;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<MailingScreen> screen;
};

TEST_F(SecurityPasswordMailerTest, WithoutAMailAccountNothingShowsAndTheAnswerIsNo) {
    auto mailer = startMail();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(screen->answers, std::vector<bool>{false});
    EXPECT_TRUE(mailer.expired());
}

TEST_F(SecurityPasswordMailerTest, EachEndingOfTheMail) {
    ASSERT_TRUE(fnd::FileManager::createDirectory(svc::MailComposer::outboxDirectory(), true));
    struct Case {
        const char* name;
        void (svc::MailComposer::*end)();
        bool answer;
    };
    for (const Case& c : {Case{"sent", &svc::MailComposer::send, true}, Case{"saved", &svc::MailComposer::saveDraft, true},
                          Case{"cancelled", &svc::MailComposer::cancel, false}}) {
        SCOPED_TRACE(c.name);
        screen->answers.clear();
        auto mailer = startMail();
        EXPECT_FALSE(mailer.expired()); // kept alive while the mail is open
        auto composer = shownComposer();
        ASSERT_TRUE(composer);
        EXPECT_EQ(composer->title(), "Password");
        EXPECT_EQ(composer->subject(), "Photo Password");
        EXPECT_EQ(composer->messageBody(), "Here is my Photo Password so I don't forget it.");
        EXPECT_FALSE(composer->isBodyHTML());
        EXPECT_TRUE(composer->toRecipients().empty());
        ASSERT_EQ(composer->attachments().size(), 1u);
        EXPECT_EQ(composer->attachments()[0].fileName, "MyPhotoPassword.png");
        EXPECT_EQ(composer->attachments()[0].mimeType, "image/png");
        auto attached = gfx::Image::fromData(composer->attachments()[0].data);
        ASSERT_TRUE(attached);
        EXPECT_EQ(attached->bitmap()->width(), 120);

        ((*composer).*c.end)();
        clock.advance(1);
        EXPECT_EQ(screen->presentedViewController(), nullptr);
        EXPECT_EQ(screen->answers, std::vector<bool>{c.answer});
        composer.reset();
        EXPECT_TRUE(mailer.expired());
    }
}

TEST_F(SecurityPasswordMailerTest, AFailedMailIsNotReportedAsKept) {
    ASSERT_TRUE(fnd::FileManager::createDirectory(svc::MailComposer::outboxDirectory(), true));
    startMail();
    auto composer = shownComposer();
    ASSERT_TRUE(composer);
    ASSERT_TRUE(fnd::FileManager::removeItem(svc::MailComposer::outboxDirectory()));
    composer->send();
    clock.advance(1);
    EXPECT_EQ(screen->answers, std::vector<bool>{false});
}

TEST_F(SecurityPasswordMailerTest, TheMailOnBothFrames) {
    const auto folder = testsupport::screenshotFolder("photo-password");
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        testsupport::resetInterface();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
        SetUp();
        ASSERT_TRUE(fnd::FileManager::createDirectory(svc::MailComposer::outboxDirectory(), true));
        startMail();
        backend::Headless headless;
        const std::string name = idiom == fnd::InterfaceIdiom::Pad ? "ipad" : "iphone";
        EXPECT_TRUE(headless.writePNG((folder / ("mail-" + name + ".png")).string()));
        shownComposer()->cancel();
        clock.advance(1);
    }
}

} // namespace
