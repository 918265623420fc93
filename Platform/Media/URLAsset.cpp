#include "Platform/Media/URLAsset.h"

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Media/VideoDecoder.h"

namespace av {

std::shared_ptr<URLAsset> URLAsset::make(fnd::URL url, Options options) {
    return std::shared_ptr<URLAsset>(new URLAsset(std::move(url), options));
}

std::string URLAsset::location() const {
    return url_.isFileURL() ? url_.path() : url_.absoluteString();
}

URLAsset::KeyValueStatus URLAsset::statusOfValueForKey(std::string_view key) const {
    std::lock_guard guard(lock_);
    if (key == "duration") return durationStatus_;
    return otherKeysAsked_ ? KeyValueStatus::Failed : KeyValueStatus::Unknown;
}

void URLAsset::loadValuesAsynchronouslyForKeys(std::vector<std::string> keys, std::function<void()> handler) {
    bool wantsDuration = false;
    {
        std::lock_guard guard(lock_);
        for (const auto& key : keys) {
            if (key != "duration")
                otherKeysAsked_ = true;
            else if (durationStatus_ == KeyValueStatus::Unknown)
                durationStatus_ = KeyValueStatus::Loading, wantsDuration = true;
        }
    }
    fnd::DispatchQueue::global()->async(
        [self = shared_from_this(), wantsDuration, handler = std::move(handler)] {
            if (wantsDuration) self->loadDuration();
            if (handler) handler();
        });
}

Time URLAsset::duration() {
    {
        std::lock_guard guard(lock_);
        if (durationStatus_ == KeyValueStatus::Loaded || durationStatus_ == KeyValueStatus::Failed)
            return duration_;
    }
    loadDuration();
    std::lock_guard guard(lock_);
    return duration_;
}

void URLAsset::loadDuration() {
    // Two threads may both read the file; both find the same value.
    auto seconds = VideoDecoder::probeDuration(location());
    std::lock_guard guard(lock_);
    if (seconds) {
        duration_ = Time::makeWithSeconds(*seconds, 1'000'000);
        durationStatus_ = KeyValueStatus::Loaded;
    } else {
        duration_ = Time::invalid();
        durationStatus_ = KeyValueStatus::Failed;
    }
}

} // namespace av
