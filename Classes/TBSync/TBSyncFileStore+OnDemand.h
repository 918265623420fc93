#pragma once
// The viewer's download of a shared file that is still only on the service: the store fetches it
// into the placeholder's own place with writeRemoteResourceForFile on a background queue, so the
// file keeps its sync attributes and the progress is posted as the transfer goes. Each store keeps
// the files it is fetching this way; a second request for one of them starts nothing.

#include <functional>
#include <string>

class TBSyncFileStore;

namespace TBSyncOnDemand {

// False, and nothing started, while a download of the same file of the store is on its way. The
// completion runs on the main thread with whether the transfer completed.
bool startDownload(TBSyncFileStore& store, const std::string& path, std::function<void(bool completed)> completion = {});
bool isDownloading(const TBSyncFileStore& store, const std::string& path);

} // namespace TBSyncOnDemand
