#pragma once
// A camera session: inputs (cameras) and outputs linked by connections; while running, each
// camera's frames flow to the outputs linked to it. Configure between beginConfiguration and
// commitConfiguration, or at any time while stopped.
//
// The preset names the frame size asked of the camera; a camera gives the nearest it can.

#include "Platform/Media/CaptureDeviceInput.h"
#include "Platform/Media/CaptureVideoDataOutput.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace av {

inline constexpr const char* CaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";
inline constexpr const char* CaptureSessionPresetMedium = "AVCaptureSessionPresetMedium";
inline constexpr const char* CaptureSessionPresetLow = "AVCaptureSessionPresetLow";

class CaptureSession {
public:
    CaptureSession() = default;
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    const std::string& sessionPreset() const { return preset_; }
    void setSessionPreset(std::string preset) { preset_ = std::move(preset); }
    void beginConfiguration() {}
    void commitConfiguration() {}

    // One camera per session: a second input, or one already added, is refused.
    bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const;
    void addInput(std::shared_ptr<CaptureDeviceInput> input);
    bool canAddOutput(const std::shared_ptr<CaptureVideoDataOutput>& output) const;
    void addOutput(std::shared_ptr<CaptureVideoDataOutput> output);
    void removeOutput(const std::shared_ptr<CaptureVideoDataOutput>& output);
    std::vector<std::shared_ptr<CaptureDeviceInput>> inputs() const;
    std::vector<std::shared_ptr<CaptureVideoDataOutput>> outputs() const;

    // Starts the camera; frames begin to flow. Nothing happens without an input.
    void startRunning();
    // Stops the camera; no frame is handed to an output after this returns.
    void stopRunning();
    bool isRunning() const;

    // The frame size the preset asks for.
    static void presetSize(const std::string& preset, int* width, int* height);

private:
    mutable std::mutex mutex_;
    std::string preset_ = CaptureSessionPresetHigh;
    std::vector<std::shared_ptr<CaptureDeviceInput>> inputs_;
    std::vector<std::shared_ptr<CaptureVideoDataOutput>> outputs_;
    bool running_ = false;
};

} // namespace av
