#pragma once
// The viewer's download of a shared file that is still only on the service: the store fetches it
// into the placeholder's own place with writeRemoteResourceForFile on a background queue, so the
// file keeps its sync attributes and the progress is posted as the transfer goes. Each store keeps
// the files it is fetching this way; a second request for one of them starts nothing.

#include <functional>
#include <string>

class TBSyncFileStore;

namespace TBSyncOnDemand {

// A file whose download failed is not asked for again until a back-off ends: 2 s after the first
// failure, doubling with each failure in a row up to 2 min; a completed download clears it.
inline constexpr double kFirstRetryDelay = 2;
inline constexpr double kLongestRetryDelay = 120;

// False, and nothing started, while a download of the same file of the store is on its way or
// waits out its back-off. The completion runs on the main thread with whether the transfer
// completed.
bool startDownload(TBSyncFileStore& store, const std::string& path, std::function<void(bool completed)> completion = {});
bool isDownloading(const TBSyncFileStore& store, const std::string& path);

} // namespace TBSyncOnDemand
