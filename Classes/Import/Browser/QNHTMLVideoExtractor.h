#pragma once
// Looks for an MP4 address for a page: the page's own address when it names one, else the first
// MP4 address in the page text, or, for a page that embeds a player, in the embedded page.
// The fetches run on a background queue; the completion runs on the main thread.

#include "Platform/Foundation/URL.h"

#include <functional>
#include <memory>
#include <optional>

class QNHTMLVideoExtractor : public std::enable_shared_from_this<QNHTMLVideoExtractor> {
public:
    using Completion = std::function<void(std::optional<fnd::URL>)>;

    const Completion& completeBlock() const { return completeBlock_; }
    // Keeps itself alive until the completion has run.
    void extractFromURL(const fnd::URL& url, Completion completion);
    // The answer for a page, fetching as needed (any thread but the main one).
    std::optional<fnd::URL> processURL(const fnd::URL& url);

private:
    Completion completeBlock_;
};
