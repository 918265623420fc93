#include "External/libraries/HXUI/TBWebModalViewController.h"

#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Escaping.h"
#include "Platform/UIKit/Application.h"

FND_DEFINE_CLASS(TBWebModalViewController, "TBWebModalViewController", WebModalViewController, c) {
    c.factory();
}

namespace {

// The value after "name=" up to the next "&" or "#", form-decoded; none when the address has no
// such field or its value does not decode.
std::optional<std::string> linkField(const std::string& address, const std::string& name) {
    std::size_t at = 0;
    while ((at = address.find(name + "=", at)) != std::string::npos) {
        // A whole field name: at the start of the query or after a separator.
        if (at == 0 || address[at - 1] == '?' || address[at - 1] == '&' || address[at - 1] == '#') break;
        at += name.size();
    }
    if (at == std::string::npos) return std::nullopt;
    const std::size_t start = at + name.size() + 1;
    const std::size_t end = address.find_first_of("&#", start);
    return fnd::text::formURLDecodedString(
        std::string_view(address).substr(start, end == std::string::npos ? std::string::npos : end - start));
}

} // namespace

TBWebModalViewController::TBWebModalViewController() = default;

TBWebModalViewController::~TBWebModalViewController() = default;

TBWebModalViewController::Ptr TBWebModalViewController::initWithURLString(const std::string& urlString) {
    auto controller = std::make_shared<TBWebModalViewController>();
    controller->setURLString(urlString);
    return controller;
}

TBWebModalViewController::Ptr TBWebModalViewController::initWithHTML(const std::string& html) {
    auto controller = std::make_shared<TBWebModalViewController>();
    controller->setData(fnd::Data(html.begin(), html.end()));
    return controller;
}

bool TBWebModalViewController::shouldLoadLink(const std::string& address) {
    auto has = [&](const char* marker) { return address.find(marker) != std::string::npos; };
    if (has("#done")) {
        actionDone();
        return false;
    }
    if (has("#internal")) return true;
    if (has("#external")) {
        if (auto url = fnd::URL::parse(address)) ui::Application::sharedApplication().openURL(*url);
    }
    if (has("sendconnectionlogs")) {
        if (has("email=") && has("&description=")) sendConnectionLogs(address);
        return false;
    }
    return true;
}

void TBWebModalViewController::sendConnectionLogs(const std::string& address) {
    // The confirmation is shown only for a log that really left for the messaging service.
    const auto email = linkField(address, "email");
    const auto description = linkField(address, "description");
    if (email && description && Relaymark::sharedInstance().logSend(kConnectionLogCategory, description, email))
        MessageAlert::showInfoMessage(fnd::localized("SentConnectionHelpMessage"));
    else
        MessageAlert::showErrorMessage(fnd::localized("SentConnectionHelpFailedMessage"));
}
