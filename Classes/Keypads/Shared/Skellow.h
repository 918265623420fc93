#pragma once
// The client of the remote lock service, through which the owner orders a PIN reset from the web
// and hears of break-in attempts. Four requests, each ending in the device identifier: register
// the owner's address, report a break-in, ask whether a PIN reset is pending, upload the
// intruder's picture.
//
// Every caller makes a fresh client and runs one request. Requests block: callers run them on a
// background thread of their own (the settings they read are fetched from the main thread, so the
// main thread must be free to answer, or be the caller). The picture is sent from a background
// queue the client picks itself.
//
// The service's base address is the Info.plist value "SkellowBaseURL" (TAMBLOR_INFO_SkellowBaseURL
// overrides it). It must be HTTPS, the certificate verified: with any other address no request
// is made (each fails as without a network) and no picture is taken, since every request names
// the device and carries the owner's address, PINs, position or picture. Form names and values
// are percent-encoded.

#include "Classes/Keypads/Shared/StillCameraCaptureDelegate.h"
#include "Platform/Foundation/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace svc {
class LocationManager;
}

class Skellow : public StillCameraCaptureDelegate, public std::enable_shared_from_this<Skellow> {
public:
    static constexpr const char* kBaseURLInfoKey = "SkellowBaseURL";
    // Seconds a POST may wait for the service.
    static constexpr double kPostTimeout = 10.0;

    // Form fields in the order they are sent.
    using Form = std::vector<std::pair<std::string, std::string>>;

    Skellow();
    ~Skellow() override;

    // True only when the service answered exactly "1". A none PIN goes out as the empty text.
    bool registerEmail(const std::string& email, const std::optional<std::string>& pin);
    // Reports a break-in with the code entered last; the answer is not read.
    void registerInvalidLogin(const std::string& pin);
    // Sets both flags from the service's status list; a failed request or an answer that is not a
    // dictionary list leaves them as they were. True when the service answered at all.
    bool updateStatus();
    // Whether the service's address is HTTPS (its certificate is then verified): only then is
    // anything sent, and only then can its answers be trusted to come from the service.
    static bool usesVerifiedService();

    // Main thread: takes one picture with the front camera (else the back one) and uploads it.
    // Nothing is sent when no camera can be used.
    static void capturePicture();
    // The same on this client, which keeps itself alive until the camera has answered.
    void capturePictureWithCamera();
    // Uploads the JPEG from a background queue; returns at once.
    void sendPictureAsync(fnd::Data jpeg);

    // The answer's body, or none when the transfer failed; the status code is not looked at.
    std::optional<fnd::Data> sendPostRequest(const std::string& address, const Form& params);
    std::optional<fnd::Data> sendPost(const std::string& address, const fnd::Data& data);

    void stillCamera(StillCameraCapture& camera, const fnd::Data& jpeg) override;
    void stillCameraFailed(StillCameraCapture& camera) override;

    bool needsPinReset() const { return needsPinReset_; }
    void setNeedsPinReset(bool value) { needsPinReset_ = value; }
    bool needsDeviceReset() const { return needsDeviceReset_; }
    void setNeedsDeviceReset(bool value) { needsDeviceReset_ = value; }
    // Kept for its owner; the client never calls it.
    std::shared_ptr<void> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<void> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<svc::LocationManager>& locationManager() const { return locationManager_; }

    // "name=value" pairs joined by "&", each side form-encoded.
    static std::string formBody(const Form& params);
    // "<base>/device/<kind>/<device id>"; none without an HTTPS base address or a device
    // identifier.
    static std::optional<std::string> serviceAddress(const std::string& kind);

private:
    bool needsPinReset_ = false;
    bool needsDeviceReset_ = false;
    std::weak_ptr<void> delegate_;
    std::shared_ptr<svc::LocationManager> locationManager_;

    std::shared_ptr<StillCameraCapture> camera_;
    std::shared_ptr<Skellow> selfHold_;
};
