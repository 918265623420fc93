#include "External/Pellomar/PellomarData/ConvertFile.h"

#include "External/libraries/Core/TimeFormatter.h"
#include "External/libraries/FileManagement/StorePath.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/URL.h"

#include <algorithm>

FND_DEFINE_CLASS(ConvertFile, "ConvertFile", File, c) {
    c.factory();
    c.decoder();
}

namespace {

std::optional<std::string> decodeOptionalText(fnd::Coder& coder, std::string_view key) {
    if (!coder.containsValueForKey(key)) return std::nullopt;
    return coder.decodeText(key);
}

std::string sizeText(std::int64_t bytes) {
    return File::formatSize(std::uint64_t(std::max<std::int64_t>(bytes, 0)));
}

} // namespace

ConvertFile::ConvertFile() {
    fixAnswers();
}

ConvertFile::ConvertFile(fnd::Coder& coder) : File(coder) {
    fixAnswers();
    downloadURL_ = decodeOptionalText(coder, "downloadURL");
    elapsedSeconds_ = coder.decodeFloat("elapsedSeconds");
    status_ = coder.decodeInt("status");
    clientIdentifier_ = decodeOptionalText(coder, "clientIdentifier");
    totalDownloadBytes_ = coder.decodeInt64("totalDownloadBytes");
    downloadedBytes_ = coder.decodeInt64("downloadedBytes");
}

void ConvertFile::encodeWithCoder(fnd::Coder& coder) const {
    File::encodeWithCoder(coder);
    if (downloadURL_) coder.encodeText(*downloadURL_, "downloadURL");
    coder.encodeFloat(float(elapsedSeconds_), "elapsedSeconds");
    coder.encodeInt(status_, "status");
    if (clientIdentifier_) coder.encodeText(*clientIdentifier_, "clientIdentifier");
    coder.encodeInt64(totalDownloadBytes_, "totalDownloadBytes");
    coder.encodeInt64(downloadedBytes_, "downloadedBytes");
}

void ConvertFile::fixAnswers() {
    // Whatever an archive says, a job is a single video; this also keeps the video flag set.
    setIsDirectory(false);
}

// --- Texts and icons -----------------------------------------------------------------------------------

std::optional<std::string> ConvertFile::formattedDate() const {
    const float done = percentDone();
    // Nothing to estimate from before the first byte, nothing left after the last.
    if (!(done > 0 && done < 1)) return File::formattedDate();
    const float remaining = float(elapsedSeconds_ / double(done)) * (1 - done);
    const std::string timeLine =
        fnd::format(fnd::localized("TimeRemainingLabel"), TimeFormatter(remaining).toString());
    if (totalDownloadBytes_ <= 0) return timeLine;
    const std::string byteLine =
        fnd::format("%@ of %@", sizeText(downloadedBytes_), sizeText(totalDownloadBytes_));
    return fnd::format("%@, %@", byteLine, timeLine);
}

std::optional<std::string> ConvertFile::timeString() const {
    switch (status_) {
    case StatusWaiting:
        return fnd::localized("WaitingLabel");
    case StatusConverting:
        return fnd::localized("ConvertingLabel");
    case StatusReady:
        return fnd::localized("ReadyLabel");
    case StatusDownloading:
        return fnd::localized(percentDone() > 0 ? "DownloadingLabel" : "QueuedForDownloadLabel");
    case StatusDownloaded:
        return fnd::localized("DownloadedLabel");
    default:
        return std::string("??");
    }
}

gfx::Image::Ptr ConvertFile::watchedImage() const {
    switch (status_) {
    case StatusWaiting:
        return gfx::Image::named("icon-grey.png");
    case StatusConverting:
        return gfx::Image::named("icon-orange.png");
    case StatusReady:
        return gfx::Image::named("icon-green.png");
    default:
        return nullptr;
    }
}

void ConvertFile::fetchCacheImageForSize(fnd::Size, bool, int) {}

// --- Paths ---------------------------------------------------------------------------------------------

std::string ConvertFile::downloadPath() const {
    if (!downloadURL_) return {};
    auto url = fnd::URL::parse(*downloadURL_);
    return url ? url->path() : std::string();
}

bool ConvertFile::remove() {
    // The local path of a download lands in the caches folder; one that climbs out of it (a name
    // taken from a server) must not make the job delete somebody else's file.
    if (localType() != 1 && localPath() && !StorePath::isAcceptable(*localPath())) return false;
    return File::remove();
}
