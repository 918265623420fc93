#include "Classes/Keypads/Shared/StillCameraCapture.h"

#include "Platform/Graphics/Codecs.h"

#include "support/MainLoopWaits.h"
#include "support/ManualClock.h"
#include "support/TestCamera.h"

#include <gtest/gtest.h>

namespace {

using testsupport::TestCamera;

struct Recorder : StillCameraCaptureDelegate {
    void stillCamera(StillCameraCapture&, const fnd::Data& jpeg) override { pictures.push_back(jpeg); }
    void stillCameraFailed(StillCameraCapture&) override { ++failures; }
    std::vector<fnd::Data> pictures;
    int failures = 0;
};

class StillCameraCaptureTest : public ::testing::Test {
protected:
    ~StillCameraCaptureTest() override { av::CaptureDevice::resetForTesting(); }

    static void install(std::vector<std::shared_ptr<av::CaptureDevice>> devices) {
        av::CaptureDevice::installDevicesForTesting(std::move(devices));
    }
    // The picture's centre pixel, decoded.
    static gfx::Pixel centre(const fnd::Data& jpeg) {
        auto bitmap = gfx::codec::jpegDecode(jpeg.data(), jpeg.size());
        if (!bitmap) return {};
        return bitmap->pixel(bitmap->width() / 2, bitmap->height() / 2);
    }

    testsupport::ManualClock clock;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(StillCameraCaptureTest, TakesTheFrontCameraBeforeTheBackOne) {
    struct Case {
        const char* name;
        bool front;
        bool back;
        const char* used;
    } cases[] = {{"both", true, true, "front"}, {"back only", false, true, "back"}, {"front only", true, false, "front"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto front = std::make_shared<TestCamera>();
        auto back = std::make_shared<TestCamera>();
        std::vector<std::shared_ptr<av::CaptureDevice>> devices;
        // The back camera is listed first, so the order of the list does not decide.
        if (c.back) devices.push_back(TestCamera::device(back, av::CaptureDevicePosition::Back, "back"));
        if (c.front) devices.push_back(TestCamera::device(front, av::CaptureDevicePosition::Front, "front"));
        install(devices);

        auto camera = StillCameraCapture::make();
        ASSERT_TRUE(camera);
        EXPECT_TRUE(camera->cameraFound());
        camera->setDelegate(recorder);
        camera->captureVideoFrame();
        EXPECT_EQ(front->starts(), std::string(c.used) == "front" ? 1 : 0);
        EXPECT_EQ(back->starts(), std::string(c.used) == "back" ? 1 : 0);
        camera->shutdown();
    }
}

TEST_F(StillCameraCaptureTest, TheFirstFrameBecomesTheOnlyPicture) {
    auto front = std::make_shared<TestCamera>();
    install({TestCamera::device(front, av::CaptureDevicePosition::Front, "front")});
    auto camera = StillCameraCapture::make();
    std::weak_ptr<StillCameraCapture> weak = camera;
    camera->setDelegate(recorder);
    camera->captureVideoFrame();
    camera.reset(); // the capture keeps itself alive until it has reported

    ASSERT_TRUE(front->push(0, 0, 255)); // red
    front->push(255, 0, 0);              // later frames are dropped, even while the session runs
    front->push(255, 0, 0);
    testsupport::turnMainLoopUntil([&] { return !recorder->pictures.empty(); });
    EXPECT_FALSE(front->isRunning()); // the session stopped once the picture was told
    EXPECT_FALSE(front->push(255, 0, 0));
    fnd::RunLoop::main().runPending();

    ASSERT_EQ(recorder->pictures.size(), 1u);
    const auto& jpeg = recorder->pictures[0];
    auto header = gfx::codec::jpegHeader(jpeg.data(), jpeg.size());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 480);
    EXPECT_EQ(header->height, 360);
    gfx::Pixel p = centre(jpeg);
    EXPECT_GT(p.r, 230);
    EXPECT_LT(p.b, 30);
    EXPECT_TRUE(weak.expired());
}

TEST_F(StillCameraCaptureTest, AFirstFrameThatGivesNoPictureTurnsTheCameraOff) {
    auto front = std::make_shared<TestCamera>();
    install({TestCamera::device(front, av::CaptureDevicePosition::Front, "front")});
    auto camera = StillCameraCapture::make();
    std::weak_ptr<StillCameraCapture> weak = camera;
    camera->setDelegate(recorder);
    camera->captureVideoFrame();
    camera.reset();

    // Wider than any picture can be: no JPEG comes of it.
    ASSERT_TRUE(front->pushSized(40000, 1));
    testsupport::turnMainLoopUntil([&] { return recorder->failures > 0; });
    EXPECT_FALSE(front->isRunning());
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(recorder->failures, 1);
    EXPECT_TRUE(recorder->pictures.empty());
    // The capture queue lets go of the object once its frame's work has returned.
    testsupport::turnMainLoopUntil([&] { return weak.expired(); });
}

TEST_F(StillCameraCaptureTest, WithoutACameraTheDelegateIsNeverTold) {
    install({});
    auto camera = StillCameraCapture::make();
    ASSERT_TRUE(camera);
    EXPECT_FALSE(camera->cameraFound());
    camera->setDelegate(recorder);
    camera->captureVideoFrame();
    std::weak_ptr<StillCameraCapture> weak = camera;
    camera.reset();
    EXPECT_TRUE(weak.expired()); // nothing waits for a frame that cannot come
    fnd::RunLoop::main().runPending();
    EXPECT_TRUE(recorder->pictures.empty());
}

TEST_F(StillCameraCaptureTest, TheJPEGKeepsTheFramesColoursAndQualityHalf) {
    auto frame = av::PixelBuffer::make(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            std::uint8_t* p = frame->baseAddress() + std::size_t(y) * frame->bytesPerRow() + std::size_t(x) * 4;
            p[0] = x < 320 ? 200 : 10; // blue on the left, green on the right
            p[1] = x < 320 ? 10 : 200;
            p[2] = 10;
        }
    fnd::Data jpeg = StillCameraCapture::jpegOfFrame(*frame);
    auto bitmap = gfx::codec::jpegDecode(jpeg.data(), jpeg.size());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width(), 640);
    gfx::Pixel left = bitmap->pixel(100, 240), right = bitmap->pixel(540, 240);
    EXPECT_GT(left.b, 170);
    EXPECT_LT(left.g, 50);
    EXPECT_GT(right.g, 170);
    EXPECT_LT(right.b, 50);
    EXPECT_FALSE(frame->isLocked());
}

} // namespace
