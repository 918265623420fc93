#include "Classes/Viewer/AsyncImage.h"

#include "Platform/Graphics/Codecs.h"
#include "support/GfxFixtures.h"
#include "support/MainLoopWaits.h"
#include "support/ManualClock.h"
#include "support/Pixels.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using testsupport::solidImage;

// A target object whose picture the loader asks for; it records each call.
class PictureMaker : public fnd::Object {
public:
    explicit PictureMaker(gfx::Color colour) : colour_(colour) {}
    gfx::Image::Ptr make(AsyncImage* loader) {
        calls.push_back(loader != nullptr);
        return solidImage({4, 4}, colour_);
    }
    std::vector<bool> calls; // true: from the worker
private:
    gfx::Color colour_;
};

std::shared_ptr<AsyncImage> loaderFor(const std::shared_ptr<PictureMaker>& maker) {
    return std::make_shared<AsyncImage>("makePicture:", maker, [](fnd::Object& target, AsyncImage* loader) {
        return static_cast<PictureMaker&>(target).make(loader);
    });
}

class AsyncImageTest : public ::testing::Test {
protected:
    AsyncImageTest() {
        fnd::NotificationCenter::defaultCenter().addObserver(this, AsyncImageDidLoadNotification, nullptr,
                                                             [this](const fnd::Notification& n) {
                                                                 announced.push_back(n.object);
                                                                 onMain.push_back(fnd::RunLoop::isMainThread());
                                                             });
    }
    ~AsyncImageTest() override { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

    // Runs the main loop until `count` loaders have been announced.
    void waitForAnnouncements(std::size_t count) {
        testsupport::turnMainLoopUntil([&] { return announced.size() >= count; });
    }

    testsupport::ManualClock clock;
    testsupport::TempDir dir;
    std::vector<const void*> announced;
    std::vector<bool> onMain;
};

TEST_F(AsyncImageTest, DoubleRequestQueuesOnceAndAnnouncesOnceOnTheMainThread) {
    // The worker is kept busy by a first loader until both requests are in.
    std::promise<void> open;
    auto gate = open.get_future().share();
    auto busy = std::make_shared<AsyncImage>("wait", std::make_shared<PictureMaker>(gfx::Color()),
                                             [gate](fnd::Object&, AsyncImage*) {
                                                 gate.wait();
                                                 return gfx::Image::Ptr();
                                             });
    busy->requestImage();
    auto maker = std::make_shared<PictureMaker>(gfx::Color(1, 0, 0));
    auto loader = loaderFor(maker);
    EXPECT_TRUE(loader->requestImage());
    EXPECT_TRUE(loader->requestedImage());
    EXPECT_TRUE(loader->requestImage());
    open.set_value();
    waitForAnnouncements(2);
    // Let anything a second queue entry would have caused arrive.
    fnd::RunLoop::main().runUntil([] { return false; }, 0.2);
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[1], loader.get());
    EXPECT_EQ(maker->calls, std::vector<bool>{true});
    EXPECT_TRUE(onMain.at(0));
    EXPECT_FALSE(loader->requestedImage());
    ASSERT_TRUE(loader->image());
    // Loaders made with a selector keep their target once the worker lets go.
    EXPECT_EQ(loader->imageTarget(), maker);
}

TEST_F(AsyncImageTest, LoaderHoldingAnImageAnnouncesAtOnceWithoutTheWorker) {
    auto maker = std::make_shared<PictureMaker>(gfx::Color(0, 1, 0));
    auto loader = loaderFor(maker);
    loader->setImage(solidImage({2, 2}, gfx::Color(0, 0, 1)));
    loader->requestImage();
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], loader.get());
    EXPECT_TRUE(maker->calls.empty());
    EXPECT_FALSE(loader->requestedImage());
}

TEST_F(AsyncImageTest, LaterSourceWinsAndImmediateRequestsStoreNothing) {
    auto file = dir.file("red.png");
    gfxtest::writeFile(file, gfx::codec::pngEncode(*solidImage({8, 8}, gfx::Color(1, 0, 0))->bitmap()));
    auto maker = std::make_shared<PictureMaker>(gfx::Color(0, 1, 0));
    auto loader = loaderFor(maker);
    loader->setPath(file);

    // At once the file comes first; nothing is kept.
    auto now = loader->requestImageImmediate();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->pixelWidth(), 8);
    EXPECT_FALSE(loader->image());

    loader->requestImage();
    waitForAnnouncements(1);
    ASSERT_TRUE(loader->image());
    EXPECT_EQ(loader->image()->pixelWidth(), 4); // the target's picture, made after the file's
}

TEST_F(AsyncImageTest, LoadersAreAnnouncedInRequestOrder) {
    std::vector<std::shared_ptr<AsyncImage>> loaders;
    for (int i = 0; i < 3; ++i) {
        auto file = dir.file("p" + std::to_string(i) + ".png");
        gfxtest::writeFile(file, gfx::codec::pngEncode(*solidImage({double(i + 1), 1}, gfx::Color(1, 1, 1))->bitmap()));
        loaders.push_back(std::make_shared<AsyncImage>(file));
    }
    for (auto& l : loaders)
        l->requestImage();
    waitForAnnouncements(3);
    EXPECT_EQ(announced, (std::vector<const void*>{loaders[0].get(), loaders[1].get(), loaders[2].get()}));
}

TEST_F(AsyncImageTest, StoppingFinishesThePictureUnderWayAndDropsTheRestUntilAskedAgain) {
    // The worker is on a first loader, held until the stop has let the queued ones go (their
    // requests are forgotten then), so the stop meets a picture still being made.
    std::promise<void> open, taken;
    auto gate = open.get_future().share();
    auto busyMaker = std::make_shared<PictureMaker>(gfx::Color(0, 0, 1));
    auto busy = std::make_shared<AsyncImage>("wait", busyMaker, [gate, &taken](fnd::Object& target, AsyncImage* loader) {
        taken.set_value();
        gate.wait();
        return static_cast<PictureMaker&>(target).make(loader);
    });
    busy->requestImage();
    // The main loop turns meanwhile: the worker may still be handing the last test's loaders back
    // to the main thread before it takes this one.
    auto isTaken = taken.get_future();
    testsupport::turnMainLoopUntil(
        [&] { return isTaken.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    std::vector<std::shared_ptr<PictureMaker>> makers;
    std::vector<std::shared_ptr<AsyncImage>> queued;
    for (int i = 0; i < 3; ++i) {
        makers.push_back(std::make_shared<PictureMaker>(gfx::Color(1, 0, 0)));
        queued.push_back(loaderFor(makers.back()));
        queued.back()->requestImage();
    }
    std::thread opener([&] {
        while (queued.back()->requestedImage())
            std::this_thread::yield();
        open.set_value();
    });
    AsyncImage::stopLoading();
    opener.join();

    // The picture under way was made and handed back before the stop returned; the rest never ran.
    EXPECT_EQ(announced, std::vector<const void*>{busy.get()});
    EXPECT_TRUE(busy->image());
    EXPECT_EQ(busyMaker->calls, std::vector<bool>{true});
    for (std::size_t i = 0; i < queued.size(); ++i) {
        EXPECT_TRUE(makers[i]->calls.empty()) << i;
        EXPECT_FALSE(queued[i]->requestedImage()) << i;
    }
    // A second stop finds nothing to do, and the worker takes the next request as before.
    AsyncImage::stopLoading();
    queued[1]->requestImage();
    waitForAnnouncements(2);
    EXPECT_EQ(announced.back(), queued[1].get());
    EXPECT_EQ(makers[1]->calls, std::vector<bool>{true});
}

TEST_F(AsyncImageTest, UnreadableSourcesStillAnnounceWithoutAPicture) {
    auto missing = std::make_shared<AsyncImage>(dir.file("gone.jpg"));
    auto truncated = dir.file("cut.png");
    auto png = gfx::codec::pngEncode(*solidImage({64, 64}, gfx::Color(1, 0, 0))->bitmap());
    png.resize(png.size() / 2);
    gfxtest::writeFile(truncated, png);
    auto cut = std::make_shared<AsyncImage>(truncated);
    auto empty = dir.file("empty.jpg");
    gfxtest::writeFile(empty, {});
    auto zero = std::make_shared<AsyncImage>(empty);
    auto urlOnly = std::make_shared<AsyncImage>(*fnd::URL::parse("http://127.0.0.1:1/none.png"));

    EXPECT_FALSE(urlOnly->requestImageImmediate());
    for (auto& l : {missing, cut, zero, urlOnly})
        l->requestImage();
    waitForAnnouncements(4);
    for (auto& l : {missing, cut, zero, urlOnly}) {
        EXPECT_FALSE(l->image());
        EXPECT_FALSE(l->requestedImage());
    }
}

} // namespace
