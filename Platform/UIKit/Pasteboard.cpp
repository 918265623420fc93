#include "Platform/UIKit/Pasteboard.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/ImageRepresentation.h"

#include <algorithm>

namespace ui {
namespace {

std::optional<std::string> textOf(const fnd::Value& v) {
    if (v.isString()) return v.stringValue();
    if (auto d = v.data()) return std::string(d->begin(), d->end());
    return std::nullopt;
}

// The first content of any of `types` in each item, read by `read`; items without one, or whose
// content does not read, give nothing.
template <class T, class Read>
std::vector<T> readAll(const std::vector<fnd::Dictionary>& items, const std::vector<std::string>& types, Read read) {
    std::vector<T> out;
    for (const auto& item : items)
        for (const auto& type : types)
            if (auto it = item.find(type); it != item.end()) {
                if (auto value = read(it->second)) out.push_back(std::move(*value));
                break;
            }
    return out;
}

} // namespace

const std::vector<std::string>& PasteboardTypeListString() {
    static const std::vector<std::string> list{"public.utf8-plain-text", "public.text", "public.plain-text"};
    return list;
}

const std::vector<std::string>& PasteboardTypeListURL() {
    static const std::vector<std::string> list{"public.url", "public.file-url"};
    return list;
}

const std::vector<std::string>& PasteboardTypeListImage() {
    static const std::vector<std::string> list{"public.png", "public.tiff", "public.jpeg", "com.compuserve.gif",
                                               "public.bmp"};
    return list;
}

Pasteboard& Pasteboard::generalPasteboard() {
    static Pasteboard pasteboard;
    return pasteboard;
}

void Pasteboard::changed(std::unique_lock<std::mutex>& held) {
    ++changeCount_;
    held.unlock();
    fnd::NotificationCenter::defaultCenter().post(PasteboardChangedNotification, this);
}

std::vector<fnd::Dictionary> Pasteboard::items() const {
    std::lock_guard guard(lock_);
    return items_;
}

void Pasteboard::setItems(std::vector<fnd::Dictionary> items) {
    std::unique_lock guard(lock_);
    items_ = std::move(items);
    changed(guard);
}

void Pasteboard::addItems(const std::vector<fnd::Dictionary>& items) {
    std::unique_lock guard(lock_);
    items_.insert(items_.end(), items.begin(), items.end());
    changed(guard);
}

std::size_t Pasteboard::numberOfItems() const {
    std::lock_guard guard(lock_);
    return items_.size();
}

long Pasteboard::changeCount() const {
    std::lock_guard guard(lock_);
    return changeCount_;
}

std::vector<std::string> Pasteboard::pasteboardTypes() const {
    std::lock_guard guard(lock_);
    std::vector<std::string> out;
    if (!items_.empty())
        for (const auto& [type, value] : items_.front())
            out.push_back(type);
    return out;
}

bool Pasteboard::containsPasteboardTypes(const std::vector<std::string>& types) const {
    std::lock_guard guard(lock_);
    if (items_.empty()) return false;
    return std::any_of(types.begin(), types.end(), [&](const std::string& t) { return items_.front().count(t); });
}

std::vector<std::size_t> Pasteboard::itemSetWithPasteboardTypes(const std::vector<std::string>& types) const {
    std::lock_guard guard(lock_);
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (std::any_of(types.begin(), types.end(), [&](const std::string& t) { return items_[i].count(t); }))
            out.push_back(i);
    return out;
}

std::vector<fnd::Value> Pasteboard::valuesForPasteboardType(const std::string& type,
                                                            const std::optional<std::vector<std::size_t>>& itemSet) const {
    std::lock_guard guard(lock_);
    std::vector<fnd::Value> out;
    auto take = [&](std::size_t i) {
        if (i >= items_.size()) return;
        if (auto it = items_[i].find(type); it != items_[i].end()) out.push_back(it->second);
    };
    if (itemSet)
        for (std::size_t i : *itemSet)
            take(i);
    else
        for (std::size_t i = 0; i < items_.size(); ++i)
            take(i);
    return out;
}

std::optional<fnd::Data> Pasteboard::dataForPasteboardType(const std::string& type) const {
    std::lock_guard guard(lock_);
    if (items_.empty()) return std::nullopt;
    auto it = items_.front().find(type);
    if (it == items_.front().end()) return std::nullopt;
    if (auto d = it->second.data()) return *d;
    if (auto text = textOf(it->second)) return fnd::Data(text->begin(), text->end());
    return std::nullopt;
}

void Pasteboard::setData(const std::optional<fnd::Data>& data, const std::string& type) {
    if (data) return setItems({fnd::Dictionary{{type, fnd::Value(*data)}}});
    std::unique_lock guard(lock_);
    for (auto& item : items_)
        item.erase(type);
    std::erase_if(items_, [](const fnd::Dictionary& item) { return item.empty(); });
    changed(guard);
}

std::optional<std::string> Pasteboard::string() const {
    auto all = strings();
    if (all.empty()) return std::nullopt;
    return all.front();
}

std::vector<std::string> Pasteboard::strings() const {
    return readAll<std::string>(items(), PasteboardTypeListString(), textOf);
}

void Pasteboard::setStrings(const std::vector<std::string>& texts) {
    std::vector<fnd::Dictionary> items;
    for (const auto& t : texts)
        items.push_back({{PasteboardTypeString, fnd::Value(t)}});
    setItems(std::move(items));
}

gfx::Image::Ptr Pasteboard::image() const {
    auto all = images();
    return all.empty() ? nullptr : all.front();
}

std::vector<gfx::Image::Ptr> Pasteboard::images() const {
    return readAll<gfx::Image::Ptr>(items(), PasteboardTypeListImage(),
                                    [](const fnd::Value& v) -> std::optional<gfx::Image::Ptr> {
                                        auto d = v.data();
                                        auto image = d ? gfx::Image::fromData(*d) : nullptr;
                                        if (!image) return std::nullopt;
                                        return image;
                                    });
}

void Pasteboard::setImages(const std::vector<gfx::Image::Ptr>& images) {
    std::vector<fnd::Dictionary> items;
    for (const auto& i : images)
        if (i) items.push_back({{PasteboardTypePNG, fnd::Value(gfx::pngRepresentation(*i))}});
    setItems(std::move(items));
}

std::optional<fnd::URL> Pasteboard::URL() const {
    auto all = URLs();
    if (all.empty()) return std::nullopt;
    return all.front();
}

std::vector<fnd::URL> Pasteboard::URLs() const {
    return readAll<fnd::URL>(items(), PasteboardTypeListURL(), [](const fnd::Value& v) -> std::optional<fnd::URL> {
        auto text = textOf(v);
        return text ? fnd::URL::parse(*text) : std::nullopt;
    });
}

void Pasteboard::setURLs(const std::vector<fnd::URL>& urls) {
    std::vector<fnd::Dictionary> items;
    for (const auto& u : urls)
        items.push_back({{PasteboardTypeURL, fnd::Value(u.absoluteString())}});
    setItems(std::move(items));
}

void Pasteboard::resetForTesting() {
    auto& board = generalPasteboard();
    std::lock_guard guard(board.lock_);
    board.items_.clear();
    board.changeCount_ = 0;
}

} // namespace ui
