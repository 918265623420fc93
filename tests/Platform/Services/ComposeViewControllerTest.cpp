#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/HostStatistics.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Services/ComposeViewController.h"
#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(ComposeViewControllerTest, APostLandsInTheOutboxAsARecord) {
    testsupport::ScopedSandbox sandbox;
    auto composer = svc::ComposeViewController::composeViewControllerForServiceType(svc::ServiceTypeFacebook);
    ASSERT_TRUE(composer);
    std::optional<svc::ComposeViewControllerResult> result;
    composer->setCompletionHandler([&](svc::ComposeViewControllerResult r) { result = r; });
    composer->setInitialText("Holiday");
    composer->addURL(*fnd::URL::parse("https://127.0.0.1/a.jpg"));
    auto image = gfx::Image::make(gfx::Bitmap::make(4, 3));
    ASSERT_TRUE(image);
    EXPECT_TRUE(composer->addImage(image));
    ASSERT_TRUE(composer->post());
    EXPECT_EQ(result, svc::ComposeViewControllerResult::Done);
    ASSERT_TRUE(composer->postedPath());
    EXPECT_EQ(fs::path(*composer->postedPath()).parent_path(), fs::path(svc::ComposeViewController::outboxDirectory()));
    auto record = fnd::Value::readPlistFile(*composer->postedPath());
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["service"].stringValue(), "facebook");
    EXPECT_EQ((*record)["text"].stringValue(), "Holiday");
    EXPECT_EQ((*record)["urls"].at(0).stringValue(), "https://127.0.0.1/a.jpg");
    ASSERT_TRUE((*record)["images"].at(0).data());
    auto back = gfx::Image::fromData(*(*record)["images"].at(0).data());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size().width, 4);
    // Finished: nothing more is taken or posted.
    EXPECT_FALSE(composer->addURL(*fnd::URL::parse("https://127.0.0.1/b.jpg")));
    EXPECT_FALSE(composer->post());
}

TEST(ComposeViewControllerTest, ACancelledPostWritesNothing) {
    testsupport::ScopedSandbox sandbox;
    auto composer = std::make_shared<svc::TweetComposeViewController>();
    std::optional<svc::ComposeViewControllerResult> result;
    composer->setCompletionHandler([&](svc::ComposeViewControllerResult r) { result = r; });
    composer->cancel();
    EXPECT_EQ(result, svc::ComposeViewControllerResult::Cancelled);
    EXPECT_FALSE(fs::exists(svc::ComposeViewController::outboxDirectory()));
    EXPECT_FALSE(svc::ComposeViewController::composeViewControllerForServiceType("other"));
}

TEST(ComposeViewControllerTest, TheComposersAnswerToTheirPlatformNames) {
    auto& registry = fnd::ClassRegistry::shared();
    ASSERT_TRUE(registry.classNamed("TWTweetComposeViewController"));
    ASSERT_TRUE(registry.classNamed("SLComposeViewController"));
    EXPECT_TRUE(std::dynamic_pointer_cast<svc::TweetComposeViewController>(
        registry.classNamed("TWTweetComposeViewController")->create()));
}

TEST(HostStatisticsTest, PhysicalMemoryIsTheMachinesUnlessSetForATest) {
    const auto real = fnd::HostStatistics::physicalMemory();
    EXPECT_GT(real, 64u << 20);
    fnd::HostStatistics::setPhysicalMemoryForTesting(2000);
    EXPECT_EQ(fnd::HostStatistics::physicalMemory(), 2000u);
    fnd::HostStatistics::setPhysicalMemoryForTesting(std::nullopt);
    EXPECT_EQ(fnd::HostStatistics::physicalMemory(), real);
}

} // namespace
