#pragma once
// The device's position. Linux offers no position service to the vault, so this stands in for
// one the user has never allowed: the authorisation answer is "denied" and no fix is ever known,
// as on a device whose owner said no. A test hook plays the user who allowed it and the fix the
// device has found (or not yet).
//
// Thread-safe: the remote lock report reads it from a background thread.

#include <optional>

namespace svc {

struct LocationCoordinate {
    double latitude = 0;
    double longitude = 0;
};

class LocationManager {
public:
    enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

    static AuthorizationStatus authorizationStatus();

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
};

} // namespace svc
