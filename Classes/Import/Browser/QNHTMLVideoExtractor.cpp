#include "Classes/Import/Browser/QNHTMLVideoExtractor.h"

#include "Classes/Import/Browser/QNHTMLParserEmbed.h"
#include "External/libraries/Core/StringCategories.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"

void QNHTMLVideoExtractor::extractFromURL(const fnd::URL& url, Completion completion) {
    completeBlock_ = std::move(completion);
    auto self = shared_from_this();
    fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Background)->async([self, url] {
        auto answer = self->processURL(url);
        fnd::performOnMainThread([self, answer] {
            if (auto done = std::exchange(self->completeBlock_, nullptr)) done(answer);
        });
    });
}

std::optional<fnd::URL> QNHTMLVideoExtractor::processURL(const fnd::URL& url) {
    if (fnd::text::lowercaseString(url.absoluteString()).find(".mp4") != std::string::npos) return url;
    auto text = QNHTMLParserEmbed::fetchText(url.absoluteString());
    if (!text) return std::nullopt;
    for (const std::string& found : StringCategories::findWebURLs(*text)) {
        if (found.find(".com/embed/") != std::string::npos) return QNHTMLParserEmbed().parseURLString(found);
        auto candidate = fnd::URL::parse(found);
        if (candidate && candidate->pathExtension() == "mp4") return candidate;
    }
    return std::nullopt;
}
