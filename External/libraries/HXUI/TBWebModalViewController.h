#pragma once
// The help pages' web page: a WebModalViewController whose links also keep "#internal" links in
// the page before anything else, and answer "sendconnectionlogs" links by sending the connection
// log to the messaging service with the e-mail address and description the link carries, then
// confirming (or saying that it could not be sent). Such links load nothing.

#include "External/libraries/HXUI/WebModalViewController.h"

class TBWebModalViewController : public WebModalViewController {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<TBWebModalViewController>;
    // The log category the connection help sends.
    static constexpr const char* kConnectionLogCategory = "connection-debug";

    TBWebModalViewController();
    ~TBWebModalViewController() override;
    static Ptr initWithURLString(const std::string& urlString);
    static Ptr initWithHTML(const std::string& html);

protected:
    bool shouldLoadLink(const std::string& address) override;
    ui::BarStyle navBarStyle() const override { return ui::BarStyle::Default; }

private:
    void sendConnectionLogs(const std::string& address);
};
