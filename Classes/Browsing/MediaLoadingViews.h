#pragma once
// What a browsing screen shows in place of its items: the loading view (a titled spinner) while a
// load runs, the empty item (an EmptyMessageView, another view or a picture) when there is nothing
// to show, and on the streaming screens the state of the connection in either, with a help button
// offered after a while ("connectionHelpDelay" seconds of the application's properties), once at a
// time. Both stand between the bars (placed again at every layout) and in front of the content.
//
// The screen owns the part. Which empty item a screen shows and what it adds to it stay the
// screen's hooks (getEmptyItem, setEmptyItem, whose base is showEmptyItem here); a screen that keeps
// loading messages away for a while (under the streaming root's PIN screen) sets a hold.
//
// Main thread only.

#include "Classes/Browsing/MediaScreenPart.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class LoadingMessageView;
class MediaViewController;

class MediaLoadingViews : public MediaScreenPart<MediaLoadingViews> {
public:
    // What an empty screen shows: a view (an EmptyMessageView or any other) or a picture.
    using EmptyItem =
        std::variant<std::monostate, std::shared_ptr<ui::View>, std::shared_ptr<const gfx::Image>>;

    using MediaScreenPart::MediaScreenPart;
    ~MediaLoadingViews();

    // The empty item shown now, as a view.
    const ui::View::Ptr& messageView() const { return messageView_; }
    const std::shared_ptr<LoadingMessageView>& loadingView() const { return loadingView_; }

    // Shows the loading view with `message` as its title, retitles it, or removes it (no message).
    void setLoadingMessage(const std::optional<std::string>& message);
    // While `hold` answers yes, no loading message is shown (removing one still is).
    void setMessageHold(std::function<bool()> hold) { hold_ = std::move(hold); }
    // Shows the item over the content, hiding the content, or removes it and shows the content.
    void showEmptyItem(const EmptyItem& item);
    // The screen's empty item, when it has no items and one to show.
    void checkEmpty();
    // Both views placed between the bars in `bounds`, the empty item in front.
    void layout(const fnd::Rect& bounds);
    // The screen's view was unloaded.
    void forgetMessageView() { messageView_.reset(); }

    // Streaming screens: the connection's state as a loading message or an empty item; once
    // connected, a load.
    void updateLoadingState();

    // The help button of the loading view, shown after the delay unless cancelled meanwhile.
    void queueHelpButton();
    void showHelpButton();
    void cancelHelpButton();
    bool queuedHelpButton() const { return queuedHelpButton_; }

private:
    ui::View::Ptr messageView_;
    std::shared_ptr<LoadingMessageView> loadingView_;
    std::function<bool()> hold_;
    bool queuedHelpButton_ = false;
};
