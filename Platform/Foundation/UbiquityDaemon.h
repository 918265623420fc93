#pragma once
// Test hook that plays the phone's iCloud daemon for the simulated containers (UbiquityContainer):
// whether iCloud is available at all, which items still have to come down to this device or are
// still going up from another one, the progress of downloads that were asked for, and changes
// made by "another device". Paths are absolute paths of items in a container.
//
// Every change here moves the container's generation, so running metadata queries report it at
// their next batching interval. Thread-safe.

#include <string>

namespace fnd {

class UbiquityDaemon {
public:
    // iCloud signed in (the default) or not: while not, no container has an address.
    static void setAvailable(bool available);
    static bool isAvailable();

    // The item's content is not on this device: not downloaded, 0 % downloaded.
    static bool markNotDownloaded(const std::string& path);
    // Another device is still sending the item: not uploaded, uploading, at `percent`.
    static bool markUploading(const std::string& path, double percent);
    // The item has reached iCloud: uploaded, 100 %.
    static bool finishUpload(const std::string& path);

    // Moves every download asked for (startDownloadingUbiquitousItemAtURL) of an uploaded item
    // forward by `percent`: it is downloading until it reaches 100 %, then downloaded. Returns the
    // number of items moved.
    static int advanceDownloads(double percent);
    // While set, download requests are refused.
    static void setRefusesDownloads(bool refuses);
    static bool refusesDownloads();

    // Another device changed the item: its new content waits in iCloud (uploaded, not downloaded)
    // and the presenters above it hear of the change.
    static bool itemChangedOnAnotherDevice(const std::string& path);

    // Available, nothing pending, no refusals, and every container's picture and statuses forgotten.
    static void resetForTesting();

private:
    // Applies a status change to an existing item of a container, under the container's lock.
    template <class Change> static bool change(const std::string& path, Change&& apply);
};

} // namespace fnd
