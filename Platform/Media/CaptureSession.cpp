#include "Platform/Media/CaptureSession.h"

#include <algorithm>

namespace av {

CaptureSession::~CaptureSession() { stopRunning(); }

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const {
    std::lock_guard lock(mutex_);
    return input && inputs_.empty();
}

void CaptureSession::addInput(std::shared_ptr<CaptureDeviceInput> input) {
    if (!canAddInput(input)) return;
    std::lock_guard lock(mutex_);
    for (const auto& output : outputs_) output->addConnection(std::make_shared<CaptureConnection>(input));
    inputs_.push_back(std::move(input));
}

bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureVideoDataOutput>& output) const {
    std::lock_guard lock(mutex_);
    return output && std::find(outputs_.begin(), outputs_.end(), output) == outputs_.end();
}

void CaptureSession::addOutput(std::shared_ptr<CaptureVideoDataOutput> output) {
    if (!canAddOutput(output)) return;
    std::lock_guard lock(mutex_);
    for (const auto& input : inputs_) output->addConnection(std::make_shared<CaptureConnection>(input));
    outputs_.push_back(std::move(output));
}

void CaptureSession::removeOutput(const std::shared_ptr<CaptureVideoDataOutput>& output) {
    std::lock_guard lock(mutex_);
    auto it = std::find(outputs_.begin(), outputs_.end(), output);
    if (it == outputs_.end()) return;
    (*it)->removeAllConnections();
    outputs_.erase(it);
}

std::vector<std::shared_ptr<CaptureDeviceInput>> CaptureSession::inputs() const {
    std::lock_guard lock(mutex_);
    return inputs_;
}

std::vector<std::shared_ptr<CaptureVideoDataOutput>> CaptureSession::outputs() const {
    std::lock_guard lock(mutex_);
    return outputs_;
}

void CaptureSession::presetSize(const std::string& preset, int* width, int* height) {
    if (preset == CaptureSessionPresetLow) {
        *width = 192, *height = 144;
    } else if (preset == CaptureSessionPresetMedium) {
        *width = 480, *height = 360;
    } else {
        *width = 1280, *height = 720;
    }
}

void CaptureSession::startRunning() {
    std::shared_ptr<CaptureDevice> device;
    int width = 0, height = 0;
    {
        std::lock_guard lock(mutex_);
        if (running_ || inputs_.empty()) return;
        running_ = true;
        device = inputs_.front()->device();
        presetSize(preset_, &width, &height);
    }
    // The outputs are looked up for each frame, so one removed while running hears no more.
    std::weak_ptr<CaptureDeviceInput> input = inputs().front();
    auto outputsOf = [this] { return outputs(); };
    bool started = device->startFrames(width, height, [input, outputsOf](std::shared_ptr<PixelBuffer> frame) {
        auto source = input.lock();
        if (!source) return;
        for (const auto& output : outputsOf())
            for (const auto& connection : output->connections())
                if (connection->input() == source) output->deliver(frame, connection);
    });
    if (!started) {
        std::lock_guard lock(mutex_);
        running_ = false;
    }
}

void CaptureSession::stopRunning() {
    std::shared_ptr<CaptureDevice> device;
    {
        std::lock_guard lock(mutex_);
        if (!running_) return;
        running_ = false;
        if (!inputs_.empty()) device = inputs_.front()->device();
    }
    if (device) device->stopFrames();
}

bool CaptureSession::isRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
}

} // namespace av
