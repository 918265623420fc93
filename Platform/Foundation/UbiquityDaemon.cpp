#include "Platform/Foundation/UbiquityDaemon.h"

#include "Platform/Foundation/FileCoordinator.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/UbiquityContainer.h"

#include <algorithm>
#include <atomic>
#include <sys/stat.h>

namespace fnd {

namespace {

std::atomic<bool> available{true};
std::atomic<bool> refusing{false};

bool ubiquityDaemonItemExists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

void UbiquityDaemon::setAvailable(bool isAvailable) {
    available = isAvailable;
}

bool UbiquityDaemon::isAvailable() {
    return available;
}

void UbiquityDaemon::setRefusesDownloads(bool refuses) {
    refusing = refuses;
}

bool UbiquityDaemon::refusesDownloads() {
    return refusing;
}

// The daemon's changes go through the container's lock and move its generation.
template <class Change> bool UbiquityDaemon::change(const std::string& given, Change&& apply) {
    const std::string path = text::stringByStandardizingPath(given);
    auto container = UbiquityContainer::containerForPath(path);
    if (!container || !ubiquityDaemonItemExists(path)) return false;
    container->ensurePicture();
    std::string relative = container->relativePath(path);
    if (relative.empty()) return false;
    std::lock_guard guard(container->mutex_);
    UbiquitousItemStatus status = container->statusLocked(relative);
    apply(status, *container, relative);
    if (status == UbiquitousItemStatus())
        container->statuses_.erase(relative);
    else
        container->statuses_[relative] = status;
    ++container->generation_;
    return true;
}

bool UbiquityDaemon::markNotDownloaded(const std::string& path) {
    return change(path, [](UbiquitousItemStatus& status, UbiquityContainer&, const std::string&) {
        status.isDownloaded = false;
        status.isDownloading = false;
        status.percentDownloaded = 0;
    });
}

bool UbiquityDaemon::markUploading(const std::string& path, double percent) {
    return change(path, [percent](UbiquitousItemStatus& status, UbiquityContainer&, const std::string&) {
        status.isUploaded = false;
        status.isUploading = true;
        status.percentUploaded = std::clamp(percent, 0.0, 100.0);
    });
}

bool UbiquityDaemon::finishUpload(const std::string& path) {
    return change(path, [](UbiquitousItemStatus& status, UbiquityContainer&, const std::string&) {
        status.isUploaded = true;
        status.isUploading = false;
        status.percentUploaded = 100;
    });
}

bool UbiquityDaemon::itemChangedOnAnotherDevice(const std::string& path) {
    bool changed = change(path, [](UbiquitousItemStatus& status, UbiquityContainer&, const std::string&) {
        status = UbiquitousItemStatus();
        status.isDownloaded = false;
        status.percentDownloaded = 0;
    });
    if (changed) FileCoordinator::announceChanges({text::stringByStandardizingPath(path)}, nullptr);
    return changed;
}

int UbiquityDaemon::advanceDownloads(double percent) {
    int moved = 0;
    for (const auto& container : UbiquityContainer::knownContainers()) {
        std::lock_guard guard(container->mutex_);
        int movedHere = 0;
        for (auto it = container->downloadRequests_.begin(); it != container->downloadRequests_.end();) {
            UbiquitousItemStatus status = container->statusLocked(*it);
            if (!status.isUploaded || status.isDownloaded) {
                // Nothing to bring down yet (still going up), or already here.
                if (status.isDownloaded) {
                    it = container->downloadRequests_.erase(it);
                } else {
                    ++it;
                }
                continue;
            }
            status.percentDownloaded = std::min(100.0, status.percentDownloaded + percent);
            status.isDownloading = status.percentDownloaded < 100.0;
            status.isDownloaded = !status.isDownloading;
            if (status == UbiquitousItemStatus())
                container->statuses_.erase(*it);
            else
                container->statuses_[*it] = status;
            ++movedHere;
            if (status.isDownloaded)
                it = container->downloadRequests_.erase(it);
            else
                ++it;
        }
        if (movedHere) ++container->generation_;
        moved += movedHere;
    }
    return moved;
}

void UbiquityDaemon::resetForTesting() {
    available = true;
    refusing = false;
    for (const auto& container : UbiquityContainer::knownContainers()) {
        std::lock_guard guard(container->mutex_);
        container->statuses_.clear();
        container->downloadRequests_.clear();
        container->picture_.clear();
        container->pictured_ = false;
        ++container->generation_;
    }
}

} // namespace fnd
