#include "Classes/Import/Browser/QNHTMLParserEmbed.h"

#include "External/libraries/Core/StringCategories.h"
#include "Platform/Foundation/URLConnection.h"

std::optional<std::string> QNHTMLParserEmbed::fetchText(const std::string& address) {
    auto url = fnd::URL::parse(address);
    if (!url) return std::nullopt;
    fnd::URLRequest request(*url);
    request.setTimeoutInterval(kFetchTimeout);
    std::optional<fnd::URLError> error;
    auto body = fnd::URLConnection::sendSynchronousRequest(request, nullptr, &error);
    if (!body || error || body->size() > kMaximumPageBytes) return std::nullopt;
    return std::string(body->begin(), body->end());
}

std::optional<fnd::URL> QNHTMLParserEmbed::parseURLString(const std::string& address) {
    const std::string text = fetchText(address).value_or("");
    for (const std::string& found : StringCategories::findWebURLs(text))
        if (found.find("mp4") != std::string::npos) return fnd::URL::parse(found);
    return std::nullopt;
}
