#pragma once
// The system pasteboard: a list of items, each a dictionary from type identifier ("public.jpeg",
// "public.url", or a private type) to its content (data, or text for addresses). The general
// pasteboard is shared by the whole process; the desktop's clipboard is not involved.
//
// Thread-safe.

#include "Platform/Foundation/Value.h"

#include <mutex>
#include <vector>

namespace ui {

class Pasteboard {
public:
    static Pasteboard& generalPasteboard();

    std::vector<fnd::Dictionary> items() const;
    void setItems(std::vector<fnd::Dictionary> items);
    // Appends the items after those already there.
    void addItems(const std::vector<fnd::Dictionary>& items);
    std::size_t numberOfItems() const;

    // Empty.
    static void resetForTesting();

private:
    mutable std::mutex lock_;
    std::vector<fnd::Dictionary> items_;
};

} // namespace ui
