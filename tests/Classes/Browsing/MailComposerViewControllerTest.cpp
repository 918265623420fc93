// The mail composer: attachments by bytes or by file, their MIME types, the active flag, the sheet's
// message as a MIME parser reads it, and the mailto hand-over when no mail can be sent.
#include "Classes/Browsing/MailComposerViewController.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Codecs.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Services/MailComposer.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"
#include "support/Command.h"
#include "support/GfxFixtures.h"
#include "support/ScopedSandbox.h"
#include "support/Screenshots.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class MailComposerViewControllerTest : public testsupport::InterfaceTest {
protected:
    MailComposerViewControllerTest() {
        window = makeWindow();
        presenter = std::make_shared<ui::ViewController>();
        window->setRootViewController(presenter);
        settle();
    }
    ~MailComposerViewControllerTest() override {
        window->setHidden(true);
        window.reset();
    }

    void enableMail() { ASSERT_TRUE(fnd::FileManager::createDirectory(svc::MailComposer::outboxDirectory(), true)); }
    void settle() {
        fnd::RunLoop::main().runPending();
        clock.advance(1);
        fnd::RunLoop::main().runPending();
        window->layoutIfNeeded();
    }
    std::string writeFile(const std::string& name, const fnd::Data& bytes) {
        const std::string path = (sandbox.dir().path() / name).string();
        EXPECT_TRUE(fnd::FileManager::writeData(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), false));
        return path;
    }
    static fnd::Data bytes(int count, int seed) {
        fnd::Data data;
        for (int i = 0; i < count; ++i) data.push_back(static_cast<std::uint8_t>((i * seed + 13) & 0xff));
        return data;
    }
    static fnd::Dictionary attachment(const std::string& name, std::optional<fnd::Data> data,
                                      std::optional<std::string> path) {
        fnd::Dictionary entry{{"filename", fnd::Value(name)}};
        if (data) entry["data"] = fnd::Value(*data);
        if (path) entry["path"] = fnd::Value(*path);
        return entry;
    }
    std::vector<fs::path> outbox() const {
        std::vector<fs::path> files;
        if (fs::is_directory(svc::MailComposer::outboxDirectory()))
            for (const auto& entry : fs::directory_iterator(svc::MailComposer::outboxDirectory()))
                if (entry.path().extension() == ".eml") files.push_back(entry.path());
        return files;
    }

    testsupport::ScopedSandbox sandbox;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> presenter;
};

TEST(MailComposerMimeTypes, FollowTheExtensionAsWritten) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.png", "image/png"},   {"a.pnx", "image/png"},     {"a.jpg", "image/jpeg"},
        {"a.jpeg", "image/jpeg"}, {"a.gif", "image/gif"},     {"a.bmp", "image/bmp"},
        {"d.plist", "text/xml"},  {"p.html", "text/html"},    {"s.css", "text/css"},
        {"v.m4v", "video/x-m4v"}, {"v.mp4", "video/mp4"},     {"v.avi", "video/avi"},
        {"v.mov", "video/mov"},   {"s.js", "application/x-javascript"},
        // Anything the table does not know travels as plain bytes.
        {"a.JPG", "application/octet-stream"}, {"v.MOV", "application/octet-stream"},
        {"noextension", "application/octet-stream"}, {"a.tar.gz", "application/octet-stream"},
        {"trailing.", "application/octet-stream"},
    };
    for (const auto& [name, type] : cases) EXPECT_EQ(MailComposerViewController::mimeTypeForFileName(name), type) << name;
}

TEST_F(MailComposerViewControllerTest, TheSheetCarriesEveryAttachmentAndTheFlagFollowsIt) {
    enableMail();
    const fnd::Data picture = bytes(5000, 7), movie = bytes(70000, 31), report = bytes(300, 3);
    const std::string picturePath = writeFile("IMG 1.jpg", picture);
    const std::string moviePath = writeFile("clip.mov", movie);
    auto composer = std::make_shared<MailComposerViewController>();
    composer->setToRecipients({"ann@example.com", "Zoë Quinn <zoe@example.com>"});
    composer->setCcRecipients({"carl@example.com"});
    composer->setSubject("Holiday \"best\" of\r\nBcc: intruder@example.com");
    composer->setBody("Three files.\nSee you!");
    composer->setAttachments({
        attachment("IMG 1.jpg", std::nullopt, picturePath),
        attachment("clip.mov", std::nullopt, moviePath),
        // The bytes win over the path, which is never read.
        attachment("diagnostic.plist", report, sandbox.dir().path().string() + "/missing"),
        // A file that cannot be read is left out.
        attachment("gone.png", std::nullopt, sandbox.dir().path().string() + "/gone.png"),
        attachment("odd \"name\".bin", bytes(10, 5), std::nullopt),
    });
    int completions = 0;
    EXPECT_FALSE(MailComposerViewController::mailComposerActive());
    composer->showPicker(presenter, [&] { ++completions; });
    std::weak_ptr<MailComposerViewController> weak = composer;
    composer.reset(); // the composer keeps itself while its sheet is up
    settle();
    ASSERT_FALSE(weak.expired());
    auto sheet = weak.lock()->composer();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(presenter->presentedViewController(), sheet);
    EXPECT_TRUE(MailComposerViewController::mailComposerActive());
    EXPECT_EQ(sheet->attachments().size(), 4u);

    sheet->send();
    settle();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(MailComposerViewController::mailComposerActive());
    EXPECT_FALSE(presenter->presentedViewController());
    EXPECT_TRUE(weak.expired());

    const auto files = outbox();
    ASSERT_EQ(files.size(), 1u);
    const std::string script = R"PY(
import email, email.policy, sys, hashlib
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)
print(m['Subject'])
print(m['To'])
print(m['Cc'])
print(m.get_body(preferencelist=('plain',)).get_content().rstrip())
for part in m.iter_attachments():
    print(part.get_filename(), part.get_content_type(), hashlib.sha256(part.get_payload(decode=True)).hexdigest())
)PY";
    std::ofstream(sandbox.dir().path() / "read.py") << script;
    auto read = testsupport::runCommand(std::string(testsupport::python3()) + " " + testsupport::shellQuote((sandbox.dir().path() / "read.py").string()) +
                                        " " + testsupport::shellQuote(files[0].string()));
    ASSERT_EQ(read.status, 0) << read.output;
    auto sha = [&](const fnd::Data& data) {
        const std::string path = writeFile("hash.bin", data);
        auto out = testsupport::runCommand("sha256sum " + testsupport::shellQuote(path));
        return out.output.substr(0, 64);
    };
    EXPECT_EQ(read.output, "Holiday \"best\" of  Bcc: intruder@example.com\n"
                           "ann@example.com, Zoë Quinn <zoe@example.com>\n"
                           "carl@example.com\n"
                           "Three files.\nSee you!\n"
                           "IMG 1.jpg image/jpeg " + sha(picture) + "\n"
                           "clip.mov video/mov " + sha(movie) + "\n"
                           "diagnostic.plist text/xml " + sha(report) + "\n"
                           "odd \"name\".bin application/octet-stream " + sha(bytes(10, 5)) + "\n");
}

TEST(MailComposerSheet, Screenshots) {
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        testsupport::resetInterface();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
        testsupport::ManualClock clock;
        testsupport::ScopedSandbox sandbox;
        ASSERT_TRUE(fnd::FileManager::createDirectory(svc::MailComposer::outboxDirectory(), true));
        auto window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        auto presenter = std::make_shared<ui::ViewController>();
        window->setRootViewController(presenter);
        window->makeKeyAndVisible();
        auto composer = std::make_shared<MailComposerViewController>();
        composer->setToRecipients({"ann@example.com"});
        composer->setCcRecipients({"carl@example.com"});
        composer->setSubject("Photos from the trip");
        composer->setBody("Here are the pictures from Saturday.");
        const fnd::Data png = gfx::codec::pngEncode(*gfxtest::storedQuadrants(160, 120));
        composer->setAttachments({{{"filename", fnd::Value(std::string("beach.png"))}, {"data", fnd::Value(png)}}});
        composer->showPicker(presenter, [] {});
        fnd::RunLoop::main().runPending();
        clock.advance(1);
        fnd::RunLoop::main().runPending();
        window->layoutIfNeeded();
        backend::Headless headless;
        const std::string frame = idiom == fnd::InterfaceIdiom::Pad ? "ipad" : "iphone";
        EXPECT_TRUE(headless.writePNG((testsupport::screenshotFolder("mail-screens") / ("mail-sheet-" + frame + ".png")).string()));
        composer->composer()->cancel();
        fnd::RunLoop::main().runPending();
        window->setHidden(true);
    }
    testsupport::resetInterface();
}

TEST_F(MailComposerViewControllerTest, EveryEndingOfTheSheetLowersTheFlagAndRunsTheCompletionOnce) {
    enableMail();
    for (int ending = 0; ending < 2; ++ending) {
        auto composer = std::make_shared<MailComposerViewController>();
        int completions = 0;
        composer->showPicker(presenter, [&] { ++completions; });
        settle();
        EXPECT_TRUE(MailComposerViewController::mailComposerActive());
        if (ending == 0) composer->composer()->cancel();
        else composer->composer()->saveDraft();
        settle();
        EXPECT_FALSE(MailComposerViewController::mailComposerActive()) << ending;
        EXPECT_EQ(completions, 1) << ending;
        EXPECT_FALSE(presenter->presentedViewController());
    }
    EXPECT_TRUE(outbox().empty());
}

TEST_F(MailComposerViewControllerTest, WithoutMailTheUsersMailGoesOutAsALink) {
    auto composer = std::make_shared<MailComposerViewController>();
    composer->setToRecipients({"ann@example.com", "bo&b@example.com"});
    composer->setSubject("Fotos & more?");
    composer->setBody("Line 1\nLine 2 = 100%");
    composer->setAttachments({attachment("a.png", bytes(10, 1), std::nullopt)});
    int completions = 0;
    composer->showPicker(presenter, [&] { ++completions; });
    EXPECT_FALSE(MailComposerViewController::mailComposerActive());
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(presenter->presentedViewController());
    const auto& opened = ui::Application::sharedApplication().openedURLs();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "mailto:ann%40example.com,bo%26b%40example.com?subject=Fotos%20%26%20more%3F"
                         "&body=Line%201%0ALine%202%20%3D%20100%25");
}

} // namespace
