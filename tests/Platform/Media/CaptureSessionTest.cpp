#include "Platform/Media/CaptureSession.h"

#include "support/HTTPTestServer.h"
#include "support/TestCamera.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

using testsupport::TestCamera;

// Takes frames on its queue, each held until the test opens the gate.
struct Receiver : av::CaptureVideoDataOutputSampleBufferDelegate {
    void captureOutput(av::CaptureVideoDataOutput&, const av::SampleBuffer& sample, av::CaptureConnection&) override {
        if (hold) hold->wait();
        std::lock_guard lock(mutex);
        labels.push_back(fnd::DispatchQueue::current() ? fnd::DispatchQueue::current()->label() : "");
        blues.push_back(sample.imageBuffer()->baseAddress()[0]);
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return blues.size();
    }
    testsupport::Gate* hold = nullptr;
    std::mutex mutex;
    std::vector<std::string> labels;
    std::vector<int> blues;
};

struct Session {
    explicit Session(bool discardLate) {
        session.setSessionPreset(av::CaptureSessionPresetMedium);
        session.addInput(av::CaptureDeviceInput::deviceInputWithDevice(
            TestCamera::device(camera, av::CaptureDevicePosition::Front, "front")));
        output->setAlwaysDiscardsLateVideoFrames(discardLate);
        output->setSampleBufferDelegate(receiver, queue);
        session.addOutput(output);
    }
    std::shared_ptr<TestCamera> camera = std::make_shared<TestCamera>();
    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
    std::shared_ptr<fnd::DispatchQueue> queue = fnd::DispatchQueue::serial("test.frames");
    std::shared_ptr<av::CaptureVideoDataOutput> output = std::make_shared<av::CaptureVideoDataOutput>();
    av::CaptureSession session;
};

TEST(CaptureSessionTest, FramesReachTheDelegateOnItsQueueWhileRunning) {
    Session s(true);
    ASSERT_TRUE(s.output->connectionWithMediaType(av::MediaTypeVideo));
    EXPECT_FALSE(s.output->connectionWithMediaType("soun"));
    EXPECT_FALSE(s.camera->push(1, 0, 0)); // not running yet

    s.session.startRunning();
    EXPECT_TRUE(s.session.isRunning());
    ASSERT_TRUE(s.camera->push(1, 0, 0));
    s.queue->drain();
    s.session.stopRunning();
    EXPECT_FALSE(s.camera->push(2, 0, 0)); // nothing after the stop
    s.queue->drain();
    ASSERT_EQ(s.receiver->count(), 1u);
    EXPECT_EQ(s.receiver->labels[0], "test.frames");
}

TEST(CaptureSessionTest, LateFramesAreDroppedOnlyWhenAsked) {
    for (bool discard : {true, false}) {
        SCOPED_TRACE(discard ? "discarding" : "keeping");
        Session s(discard);
        testsupport::Gate gate;
        s.receiver->hold = &gate;
        s.session.startRunning();
        s.camera->push(1, 0, 0); // held by the delegate
        s.camera->push(2, 0, 0);
        s.camera->push(3, 0, 0);
        gate.open();
        s.queue->drain();
        s.camera->push(4, 0, 0);
        s.queue->drain();
        s.session.stopRunning();
        std::vector<int> expected = discard ? std::vector<int>{1, 4} : std::vector<int>{1, 2, 3, 4};
        EXPECT_EQ(s.receiver->blues, expected);
    }
}

TEST(CaptureSessionTest, ADisabledConnectionOrRemovedOutputGetsNothing) {
    Session s(true);
    s.session.startRunning();
    s.output->connectionWithMediaType(av::MediaTypeVideo)->setEnabled(false);
    s.camera->push(1, 0, 0);
    s.queue->drain();
    EXPECT_EQ(s.receiver->count(), 0u);
    s.output->connectionWithMediaType(av::MediaTypeVideo)->setEnabled(true);
    s.session.removeOutput(s.output);
    s.camera->push(2, 0, 0);
    s.queue->drain();
    EXPECT_EQ(s.receiver->count(), 0u);
}

TEST(CaptureSessionTest, InstalledDevicesReplaceTheMachinesCameras) {
    auto camera = std::make_shared<TestCamera>();
    av::CaptureDevice::installDevicesForTesting({TestCamera::device(camera, av::CaptureDevicePosition::Back, "back")});
    auto devices = av::CaptureDevice::devicesWithMediaType(av::MediaTypeVideo);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->position(), av::CaptureDevicePosition::Back);
    EXPECT_TRUE(av::CaptureDevice::devicesWithMediaType("soun").empty());
    av::CaptureDevice::installDevicesForTesting({});
    EXPECT_TRUE(av::CaptureDevice::devicesWithMediaType(av::MediaTypeVideo).empty());
    av::CaptureDevice::resetForTesting();
}

} // namespace
