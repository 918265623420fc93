#include "External/libraries/MediaItems/ImageCache.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <unordered_set>

ImageCache& ImageCache::sharedInstance() {
    // Made once and kept for the life of the process.
    static ImageCache* cache = new ImageCache;
    return *cache;
}

ImageCache::ImageCache() {
    fnd::NotificationCenter::defaultCenter().addObserver(this, kMemoryWarningNotification, nullptr,
                                                         [this](const fnd::Notification&) { clearCache(); });
}

gfx::Image::Ptr ImageCache::imageForName(std::string_view name) {
    std::lock_guard guard(lock_);
    auto found = entries_.find(std::string(name));
    if (found == entries_.end()) return nullptr;
    order_.splice(order_.begin(), order_, found->second);
    return found->second->image;
}

void ImageCache::setImage(gfx::Image::Ptr image, std::string_view name) {
    if (name.empty()) return;
    std::lock_guard guard(lock_);
    auto found = entries_.find(std::string(name));
    if (found != entries_.end()) {
        totalCost_ -= found->second->cost;
        order_.erase(found->second);
        entries_.erase(found);
    }
    if (!image) return;
    std::size_t cost = costOf(*image);
    order_.push_front({std::string(name), std::move(image), cost});
    entries_.emplace(order_.front().name, order_.begin());
    totalCost_ += cost;
    evict();
}

void ImageCache::clearCache() {
    FND_LOG_DEBUG("ImageCache", "clearing");
    std::lock_guard guard(lock_);
    entries_.clear();
    order_.clear();
    totalCost_ = 0;
}

std::size_t ImageCache::totalCost() const {
    std::lock_guard guard(lock_);
    return totalCost_;
}

std::size_t ImageCache::count() const {
    std::lock_guard guard(lock_);
    return entries_.size();
}

std::size_t ImageCache::totalCostLimit() const {
    std::lock_guard guard(lock_);
    return totalCostLimit_;
}

void ImageCache::setTotalCostLimit(std::size_t bytes) {
    std::lock_guard guard(lock_);
    totalCostLimit_ = bytes;
    evict();
}

void ImageCache::resetForTesting() {
    ImageCache& cache = sharedInstance();
    std::lock_guard guard(cache.lock_);
    cache.entries_.clear();
    cache.order_.clear();
    cache.totalCost_ = 0;
    cache.totalCostLimit_ = kDefaultTotalCostLimit;
}

std::size_t ImageCache::costOf(const gfx::Image& image) {
    // An animated image's frames may share bitmaps with it: count each bitmap once.
    std::unordered_set<const gfx::Bitmap*> counted;
    std::size_t cost = 0;
    auto add = [&](const gfx::Image& one) {
        const gfx::Bitmap* bitmap = one.bitmap().get();
        if (bitmap && counted.insert(bitmap).second) cost += std::size_t(bitmap->stride()) * bitmap->height();
    };
    add(image);
    for (const auto& frame : image.images())
        if (frame) add(*frame);
    return cost;
}

void ImageCache::evict() {
    while (totalCost_ > totalCostLimit_ && order_.size() > 1) {
        Entry& oldest = order_.back();
        totalCost_ -= oldest.cost;
        entries_.erase(oldest.name);
        order_.pop_back();
    }
}
