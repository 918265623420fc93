#pragma once
// The system pasteboard: a list of items, each a dictionary from type identifier ("public.jpeg",
// "public.url", or a private type) to its content (data, or text for addresses). The general
// pasteboard is shared by the whole process; the desktop's clipboard is not involved.
//
// Contents are kept as given. The typed readers convert on the way out, as the platform hands
// them over: items of an image type ("public.png", "public.jpeg", "public.tiff",
// "com.compuserve.gif", "public.bmp") give their data decoded as pictures, items of a URL type
// ("public.url", "public.file-url") their text parsed as URLs, items of a text type
// ("public.utf8-plain-text", "public.text", "public.plain-text") their text. The typed writers
// store pictures as PNG data and URLs as their text.
//
// Every change counts in changeCount() and posts PasteboardChangedNotification on the thread
// that made it. Thread-safe.

#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Image.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ui {

inline constexpr const char* PasteboardChangedNotification = "UIPasteboardChangedNotification";
inline constexpr const char* PasteboardTypeString = "public.utf8-plain-text";
inline constexpr const char* PasteboardTypeURL = "public.url";
inline constexpr const char* PasteboardTypePNG = "public.png";

// The types each kind answers to, preferred first.
const std::vector<std::string>& PasteboardTypeListString();
const std::vector<std::string>& PasteboardTypeListURL();
const std::vector<std::string>& PasteboardTypeListImage();

class Pasteboard {
public:
    static Pasteboard& generalPasteboard();

    std::vector<fnd::Dictionary> items() const;
    void setItems(std::vector<fnd::Dictionary> items);
    // Appends the items after those already there.
    void addItems(const std::vector<fnd::Dictionary>& items);
    std::size_t numberOfItems() const;
    long changeCount() const;

    // The types of the first item, and whether it has any of `types`.
    std::vector<std::string> pasteboardTypes() const;
    bool containsPasteboardTypes(const std::vector<std::string>& types) const;
    // The indexes of the items that have any of `types`.
    std::vector<std::size_t> itemSetWithPasteboardTypes(const std::vector<std::string>& types) const;
    // The contents of one type in the given items (every item when none are given), in order.
    std::vector<fnd::Value> valuesForPasteboardType(const std::string& type,
                                                    const std::optional<std::vector<std::size_t>>& itemSet = {}) const;
    // The first item's content of the type as bytes (text as UTF-8).
    std::optional<fnd::Data> dataForPasteboardType(const std::string& type) const;
    // Replaces the contents with one item holding the data; no data takes the type out of every
    // item instead (items left empty go).
    void setData(const std::optional<fnd::Data>& data, const std::string& type);

    // Typed readers over every item (the singular forms: the first found) and writers that
    // replace the contents, one item per value.
    std::optional<std::string> string() const;
    std::vector<std::string> strings() const;
    void setStrings(const std::vector<std::string>& texts);
    gfx::Image::Ptr image() const;
    std::vector<gfx::Image::Ptr> images() const;
    void setImages(const std::vector<gfx::Image::Ptr>& images);
    std::optional<fnd::URL> URL() const;
    std::vector<fnd::URL> URLs() const;
    void setURLs(const std::vector<fnd::URL>& urls);

    // Empty.
    static void resetForTesting();

private:
    void changed(std::unique_lock<std::mutex>& held);

    mutable std::mutex lock_;
    std::vector<fnd::Dictionary> items_;
    long changeCount_ = 0;
};

} // namespace ui
