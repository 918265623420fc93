#pragma once
// The device's position. Linux offers no position service to the vault, so this stands in for
// one the user has never allowed: the authorisation answer is "denied" and no fix is ever known,
// as on a device whose owner said no. A test hook plays the user who allowed it and the fix the
// device has found (or not yet).
//
// Updates asked for while not authorised fail at once: the delegate hears of it on the main queue.
//
// Thread-safe: the remote lock report reads it from a background thread.

#include <memory>
#include <optional>
#include <string>

namespace svc {

class LocationManager;
struct LocationCoordinate;

class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void locationManagerDidUpdateToLocation(LocationManager&, const LocationCoordinate&) {}
    // `code` is the platform's: 1 when location use is denied.
    virtual void locationManagerDidFailWithError(LocationManager&, int code) { (void)code; }
};

struct LocationCoordinate {
    double latitude = 0;
    double longitude = 0;
};

class LocationManager {
public:
    enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

    static constexpr int kErrorDenied = 1;

    LocationManager() = default;
    ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    static AuthorizationStatus authorizationStatus();

    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) { delegate_ = std::move(delegate); }
    // The text shown with the system's permission question.
    const std::string& purpose() const { return purpose_; }
    void setPurpose(std::string purpose) { purpose_ = std::move(purpose); }

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdatingLocation() const { return updating_; }
    // The last known fix; none while not authorised or before the first fix.
    std::optional<LocationCoordinate> location() const;

    // Location use authorised, with `fix` as the device's last known position (none: no fix yet).
    static void authorizeForTesting(std::optional<LocationCoordinate> fix);
    // Back to "denied", no fix.
    static void resetForTesting();

private:
    bool updating_ = false;
    std::weak_ptr<LocationManagerDelegate> delegate_;
    std::string purpose_;
    // Tells a queued delegate call whether this manager still exists.
    std::shared_ptr<LocationManager*> alive_ = std::make_shared<LocationManager*>(this);
};

} // namespace svc
