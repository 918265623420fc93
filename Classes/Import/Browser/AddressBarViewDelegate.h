#pragma once
// What the address bar tells its owner (the header). Every message is optional.

#include <string>

class BrowserAddressBarView;
class BrowserHistoryViewController;

class AddressBarViewDelegate {
public:
    virtual ~AddressBarViewDelegate() = default;
    virtual void addressBarURLEditStart(BrowserAddressBarView&) {}
    virtual void addressBarURLEditStop(BrowserAddressBarView&) {}
    virtual void addressBarRefresh(BrowserAddressBarView&) {}
    virtual void addressBarStop(BrowserAddressBarView&) {}
    // An address was submitted: the return key, or a completion chosen.
    virtual void addressBarChangedText(BrowserAddressBarView&, const std::string&) {}
    // The completion list has rows after a change of the text, or has none.
    virtual void addressBarPresentHistory(BrowserHistoryViewController&) {}
    virtual void addressBarHideHistory(BrowserHistoryViewController&) {}
};
