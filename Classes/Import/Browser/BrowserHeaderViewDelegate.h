#pragma once
// What the browser header asks of the browser controller. Brightness, bookmarks and minimising
// have no control that sends them.

#include <optional>
#include <string>

class BrowserHeaderView;
namespace ui {
class Button;
}

class BrowserHeaderViewDelegate {
public:
    virtual ~BrowserHeaderViewDelegate() = default;
    virtual void headerViewBack(BrowserHeaderView&) {}
    virtual void headerViewForward(BrowserHeaderView&) {}
    virtual void headerViewRefresh(BrowserHeaderView&) {}
    virtual void headerViewStop(BrowserHeaderView&) {}
    virtual void headerViewEditStart(BrowserHeaderView&) {}
    virtual void headerViewEditStop(BrowserHeaderView&) {}
    virtual void headerViewChangedAddress(BrowserHeaderView&, const std::string&) {}
    virtual void headerViewPerformedSearch(BrowserHeaderView&, const std::string&) {}
    // The share menu from the action button.
    virtual void headerViewShowInBrowser(BrowserHeaderView&, ui::Button*) {}
    virtual bool headerViewCanGoBack(BrowserHeaderView&) { return false; }
    virtual bool headerViewCanGoForward(BrowserHeaderView&) { return false; }
    virtual void headerViewBrightness(BrowserHeaderView&, ui::Button*) {}
    virtual void headerViewBookmarkAdd(BrowserHeaderView&, ui::Button*) {}
    virtual void headerViewBookmarks(BrowserHeaderView&, ui::Button*) {}
    virtual void headerViewMinimise(BrowserHeaderView&) {}
    virtual void headerViewShare(BrowserHeaderView&) {}
};
