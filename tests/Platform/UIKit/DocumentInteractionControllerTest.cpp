#include "Platform/UIKit/DocumentInteractionController.h"
#include "Platform/Foundation/RunLoop.h"
#include "support/MainLoopWaits.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

struct DocumentInteractionRecorder : ui::DocumentInteractionControllerDelegate {
    std::vector<std::string> events;
    void documentInteractionControllerWillBeginSendingToApplication(ui::DocumentInteractionController&,
                                                                    const std::string& application) override {
        events.push_back("begin " + application);
    }
    void documentInteractionControllerDidEndSendingToApplication(ui::DocumentInteractionController&,
                                                                 const std::string& application) override {
        events.push_back("end " + application);
    }
    void documentInteractionControllerDidDismissOpenInMenu(ui::DocumentInteractionController&) override {
        events.push_back("dismiss");
    }
};

class DocumentInteractionControllerTest : public ::testing::Test {
protected:
    DocumentInteractionControllerTest() {
        file = dir.file("photo.jpg");
        std::ofstream(file) << "picture";
        received = dir.file("received.txt");
        opener = dir.file("opener");
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << received << "'\n";
        ::chmod(opener.c_str(), 0755);
    }
    ~DocumentInteractionControllerTest() override { ui::DocumentInteractionController::setOpenerCommand(std::nullopt); }

    testsupport::TempDir dir;
    std::string file, received, opener;
    std::shared_ptr<DocumentInteractionRecorder> recorder = std::make_shared<DocumentInteractionRecorder>();
};

TEST_F(DocumentInteractionControllerTest, TheFileGoesToTheOpenerAndTheDelegateHearsEachStep) {
    ui::DocumentInteractionController::setOpenerCommand(opener);
    auto controller = ui::DocumentInteractionController::interactionControllerWithURL(fnd::URL::fileURLWithPath(file));
    controller->setDelegate(recorder);
    ASSERT_TRUE(controller->presentOpenInMenuFromRect({0, 0, 10, 10}, nullptr, true));
    EXPECT_TRUE(controller->isPresented());
    controller.reset(); // the menu keeps its controller alive until it closes
    testsupport::turnMainLoopUntil([&] { return recorder->events.size() == 3; });
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"begin opener", "end opener", "dismiss"}));
    std::ifstream in(received);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, file);
}

TEST_F(DocumentInteractionControllerTest, WithNothingToOpenItTheMenuCannotBePresented) {
    struct Case {
        std::string opener;
        std::string path;
    } cases[] = {
        {dir.file("no-such-opener"), file},       // no opener
        {"no-such-opener-on-the-path", file},     // none on PATH
        {opener, dir.file("missing.jpg")},        // no file
        {opener, dir.path().string()},            // a folder
    };
    for (const auto& c : cases) {
        ui::DocumentInteractionController::setOpenerCommand(c.opener);
        auto controller =
            ui::DocumentInteractionController::interactionControllerWithURL(fnd::URL::fileURLWithPath(c.path));
        controller->setDelegate(recorder);
        EXPECT_FALSE(controller->presentOpenInMenuFromBarButtonItem(nullptr, true)) << c.opener << " " << c.path;
    }
    auto web = ui::DocumentInteractionController::interactionControllerWithURL(*fnd::URL::parse("http://127.0.0.1/x.jpg"));
    ui::DocumentInteractionController::setOpenerCommand(opener);
    EXPECT_FALSE(web->presentOpenInMenuFromBarButtonItem(nullptr, true));
    fnd::RunLoop::main().runPending();
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_FALSE(std::filesystem::exists(received));
}

} // namespace
