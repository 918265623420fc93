#pragma once
// Shows a web-page message in a modal panel over the application's main view, until its close
// button (shown after the message's delay) or a page link naming "#close" or "*close" closes it.
// Links the page follows are vetted: "itms:" addresses, the store web site's (the Info.plist value
// "RMStoreWebAddressPrefix", when set) and those naming "#external" open with the system; those
// naming "#internal" are posted for the application (kRelaymarkNotificationLinkInternal); the
// rest load in the panel.
//
// The application properties "RM_HTMLPOPUP_NO_TITLE", "RM_HTMLPOPUP_IPAD_SMALL",
// "RM_HTMLPOPUP_CLOSE_ON_RIGHT" and "RM_HTMLPOPUP_DONT_SCALE" shape the panel.
//
// The display keeps itself alive while shown. Main thread only.

#include "External/libraries/Relaymark/RMHTMLMessage.h"
#include "External/libraries/UIKit/ModalPanel/ModalPanelView.h"
#include "Platform/UIKit/WebView.h"

#include <memory>

class RMHTMLMessageDisplay : public ui::WebViewDelegate, public std::enable_shared_from_this<RMHTMLMessageDisplay> {
public:
    static constexpr double kCloseButtonFade = 0.35;

    static std::shared_ptr<RMHTMLMessageDisplay> make(std::shared_ptr<RMHTMLMessage> message);

    // Over the main view (the root view controller's view of the application delegate's window, or
    // of the first window, or the first window itself), 5 points below its top.
    void show();
    void showInView(const std::shared_ptr<ui::View>& view);
    void showInView(const std::shared_ptr<ui::View>& view, gfx::EdgeInsets outerPadding);
    void showCloseButton();

    const std::shared_ptr<RMHTMLMessage>& message() const { return message_; }
    const std::shared_ptr<ModalPanelView>& panel() const { return panel_; }
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

    bool webViewShouldStartLoadWithRequest(ui::WebView&, const fnd::URLRequest& request,
                                           ui::WebViewNavigationType type) override;

private:
    explicit RMHTMLMessageDisplay(std::shared_ptr<RMHTMLMessage> message) : message_(std::move(message)) {}
    void close(bool notify);

    std::shared_ptr<RMHTMLMessage> message_;
    std::shared_ptr<ModalPanelView> panel_;
    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<RMHTMLMessageDisplay> self_; // alive while shown
};
