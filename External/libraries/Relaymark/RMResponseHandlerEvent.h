#pragma once
// Shows the in-app message a reply to an event asks for: the message named by the reply's first
// display instruction, as an alert with one button per action or as a web page in a panel
// (RMHTMLMessageDisplay). A button's link is followed: "external" addresses open with the system,
// "internal" ones are posted for the application to open, "callback" ones are requested from the
// messaging service (only http or https addresses on the service's own host: a reply cannot make
// the client send the device's details elsewhere).
//
// The handler keeps itself alive until its alert is dismissed (or, for a web page or nothing to
// show, until handleResponse returns). Main thread only.
//
// Notifications on the default centre: kRelaymarkNotificationMessageAppeared and
// ...Disappeared carry the RMMessage as object; kRelaymarkNotificationLinkInternal carries a
// const std::string* to the address, valid while it is delivered.

#include "External/libraries/Relaymark/RMAlertMessage.h"
#include "External/libraries/Relaymark/RMLink.h"
#include "External/libraries/Relaymark/RMResponse.h"
#include "Platform/UIKit/AlertView.h"

#include <memory>
#include <string>

inline constexpr const char* kRelaymarkNotificationMessageAppeared = "kRelaymarkNotificationMessageAppeared";
inline constexpr const char* kRelaymarkNotificationMessageDisappeared = "kRelaymarkNotificationMessageDisappeared";
inline constexpr const char* kRelaymarkNotificationLinkInternal = "kRelaymarkNotificationLinkInternal";

class RMResponseHandlerEvent : public ui::AlertViewDelegate,
                               public std::enable_shared_from_this<RMResponseHandlerEvent> {
public:
    static std::shared_ptr<RMResponseHandlerEvent> make(std::string eventName);

    const std::string& eventName() const { return eventName_; }
    void handleResponse(const RMResponse& response);

    std::shared_ptr<RMMessage> findMessageByIdentifier(std::int32_t identifier) const;
    void processLink(const RMLink& link);
    void showDisplayItem(const RMDisplay& display);
    void displayMessage(std::int32_t identifier);
    void processNextAppItem();
    void processShouldExit() {} // the system never exits on a message's word

    // The alert shown, while it is.
    const std::shared_ptr<ui::AlertView>& alertView() const { return alert_; }

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) override;

    // Whether a callback link may be requested: http or https on the messaging service's host.
    static bool callbackAllowed(const std::string& url, const std::string& serviceHost);

private:
    explicit RMResponseHandlerEvent(std::string eventName) : eventName_(std::move(eventName)) {}
    void end() { self_.reset(); }

    std::string eventName_;
    RMResponse response_;
    std::shared_ptr<ui::AlertView> alert_;
    std::shared_ptr<RMResponseHandlerEvent> self_; // alive while a message is up
};
