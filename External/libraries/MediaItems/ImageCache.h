#pragma once
// The one in-memory store of thumbnail images for the whole process: media items put the
// thumbnails they read or make into it and ask it first, before any disk. Vault items are kept
// under their thumbnail cache name, every other media record under its absolute path.
//
// Stands in for the platform's memory cache, which drops entries under memory pressure. Linux
// tells a process nothing of the kind, so the cache keeps a byte budget of its own: past it, the
// images used least recently go first. It also empties itself on the application's memory warning.
// A reader treats a missing entry as never stored and falls back to the disk or a job.
//
// Thread-safe: the main thread, the browsing screens' loading queues and the thumbnail worker use
// it at once.

#include "Platform/Graphics/Image.h"

#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

class ImageCache {
public:
    // The application's memory warning, on which the cache empties itself.
    static constexpr const char* kMemoryWarningNotification =
        "UIApplicationDidReceiveMemoryWarningNotification";
    static constexpr std::size_t kDefaultTotalCostLimit = std::size_t(128) << 20;

    static ImageCache& sharedInstance();

    // The image stored under the name, or null. A hit makes the entry the most recently used.
    gfx::Image::Ptr imageForName(std::string_view name);
    // Stores the image under the name; a null image removes the entry; an empty name changes nothing.
    void setImage(gfx::Image::Ptr image, std::string_view name);
    // Removes every entry (logged as "ImageCache: clearing").
    void clearCache();

    // The bytes the stored images' pixels take, and the budget they are kept under.
    std::size_t totalCost() const;
    std::size_t count() const;
    std::size_t totalCostLimit() const;
    void setTotalCostLimit(std::size_t bytes);

    // Empty, with the default budget.
    static void resetForTesting();

    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

private:
    ImageCache();
    struct Entry {
        std::string name;
        gfx::Image::Ptr image;
        std::size_t cost = 0;
    };
    using Order = std::list<Entry>; // most recently used first
    static std::size_t costOf(const gfx::Image& image);
    // Drops the least recently used entries, all but the newest, while over the budget. Under lock_.
    void evict();

    mutable std::mutex lock_;
    Order order_;
    std::unordered_map<std::string, Order::iterator> entries_;
    std::size_t totalCost_ = 0;
    std::size_t totalCostLimit_ = kDefaultTotalCostLimit;
};
