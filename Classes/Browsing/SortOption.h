#pragma once
// One sort mode a browsing screen offers in its sort popover, with the titles it shows for either
// direction. Options compare by mode, so a set of them lists in ascending mode order.
//
// Main thread only.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Text.h"

#include <memory>
#include <string>

class SortOption : public fnd::Object {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<SortOption>;

    // Sort modes of the browsing screens.
    enum Mode : int { ModeName = 0, ModeDate = 1, ModeSize = 2, ModeCount = 3, ModeCustom = 4 };

    // One title (the localised text of `titleKey`) for both directions; tapping the active option
    // again changes nothing.
    SortOption(int mode, const std::string& titleKey);
    // Titles for either direction; tapping the active option again flips the order.
    SortOption(int mode, const std::string& titleAscendingKey, const std::string& titleDescendingKey);
    static Ptr make(int mode, const std::string& titleKey) { return std::make_shared<SortOption>(mode, titleKey); }
    static Ptr make(int mode, const std::string& ascendingKey, const std::string& descendingKey) {
        return std::make_shared<SortOption>(mode, ascendingKey, descendingKey);
    }

    // Descending when this option's mode, read as unsigned, is greater than the other's; else Same.
    // A stable sort with it lists options by ascending mode.
    fnd::text::Ordering compare(const SortOption& other) const;

    const std::string& titleAscending() const { return titleAscending_; }
    void setTitleAscending(std::string title) { titleAscending_ = std::move(title); }
    const std::string& titleDescending() const { return titleDescending_; }
    void setTitleDescending(std::string title) { titleDescending_ = std::move(title); }
    int sortMode() const { return sortMode_; }
    void setSortMode(int mode) { sortMode_ = mode; }
    bool canChangeDirection() const { return canChangeDirection_; }
    void setCanChangeDirection(bool on) { canChangeDirection_ = on; }

private:
    std::string titleAscending_;
    std::string titleDescending_;
    int sortMode_ = 0;
    bool canChangeDirection_ = false;
};
