#include "External/libraries/Relaymark/RMResponseHandlerEvent.h"

#include "External/libraries/Relaymark/RMHTMLMessageDisplay.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UIKit/Application.h"

std::shared_ptr<RMResponseHandlerEvent> RMResponseHandlerEvent::make(std::string eventName) {
    return std::shared_ptr<RMResponseHandlerEvent>(new RMResponseHandlerEvent(std::move(eventName)));
}

void RMResponseHandlerEvent::handleResponse(const RMResponse& response) {
    response_ = response;
    self_ = shared_from_this();
    processNextAppItem();
}

void RMResponseHandlerEvent::processNextAppItem() {
    // Only the first instruction of a reply is shown.
    if (response_.appItems.empty()) return end();
    const RMDisplay item = response_.appItems.front();
    response_.appItems.erase(response_.appItems.begin());
    showDisplayItem(item);
}

void RMResponseHandlerEvent::showDisplayItem(const RMDisplay& display) {
    if (display.type != RMDisplay::Message) return end();
    displayMessage(display.identifier);
}

std::shared_ptr<RMMessage> RMResponseHandlerEvent::findMessageByIdentifier(std::int32_t identifier) const {
    for (const auto& message : response_.messages)
        if (message->identifier == identifier) return message;
    return nullptr;
}

void RMResponseHandlerEvent::displayMessage(std::int32_t identifier) {
    auto message = findMessageByIdentifier(identifier);
    if (!message) return end();
    message->eventName = eventName_;
    if (auto alertMessage = std::dynamic_pointer_cast<RMAlertMessage>(message)) {
        alert_ = std::make_shared<ui::AlertView>();
        alert_->setTitle(alertMessage->title);
        alert_->setMessage(alertMessage->content);
        alert_->setDelegate(shared_from_this());
        alert_->setTag(identifier);
        for (const RMAction& action : alertMessage->actions) {
            const int index = alert_->addButtonWithTitle(action.text);
            if (action.style == RMAction::Cancel) alert_->setCancelButtonIndex(index);
        }
        alert_->show();
        fnd::NotificationCenter::defaultCenter().post(kRelaymarkNotificationMessageAppeared, message.get());
    } else if (auto page = std::dynamic_pointer_cast<RMHTMLMessage>(message)) {
        RMHTMLMessageDisplay::make(page)->show();
        end();
    } else {
        end();
    }
}

void RMResponseHandlerEvent::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    auto message = std::dynamic_pointer_cast<RMAlertMessage>(findMessageByIdentifier(alert.tag()));
    if (message && index >= 0 && std::size_t(index) < message->actions.size()) {
        const RMAction& action = message->actions[std::size_t(index)];
        if (action.link) processLink(*action.link);
        if (action.shouldExit) processShouldExit();
    }
    // The alert goes away by itself after a press; its did-dismiss ends this handler.
    if (message)
        fnd::NotificationCenter::defaultCenter().post(kRelaymarkNotificationMessageDisappeared, message.get());
}

void RMResponseHandlerEvent::alertViewDidDismissWithButtonIndex(ui::AlertView&, int) {
    alert_.reset();
    end();
}

void RMResponseHandlerEvent::processLink(const RMLink& link) {
    switch (link.type) {
    case RMLink::External:
        if (auto url = fnd::URL::parse(link.url)) ui::Application::sharedApplication().openURL(*url);
        break;
    case RMLink::Internal:
        fnd::NotificationCenter::defaultCenter().post(kRelaymarkNotificationLinkInternal, &link.url);
        break;
    case RMLink::Callback: {
        Relaymark& client = Relaymark::sharedInstance();
        if (!callbackAllowed(link.url, client.serviceHost())) break;
        auto request = std::make_shared<RMRequest>();
        request->setType(RMRequest::Launch);
        request->setURL(link.url);
        client.requestQueue().queueRequest(request);
        break;
    }
    default:
        break;
    }
}

bool RMResponseHandlerEvent::callbackAllowed(const std::string& url, const std::string& serviceHost) {
    auto parsed = fnd::URL::parse(url);
    if (!parsed || serviceHost.empty()) return false;
    const std::string scheme = fnd::text::lowercaseString(parsed->scheme());
    if (scheme != "http" && scheme != "https") return false;
    std::string authority = fnd::text::lowercaseString(parsed->host());
    if (parsed->port()) authority += ":" + std::to_string(*parsed->port());
    return authority == fnd::text::lowercaseString(serviceHost);
}
