#pragma once
// Hands a file to another application ("Open In"). The phone lists the applications that take
// the file and sends it to the one picked; here the desktop's opener stands for that list: the
// menu "shows" when an opener command is found and the file is a readable local file, and then
// the file goes to the opener at once. Without an opener (or for anything but an existing file)
// the menu cannot be presented and the calls answer false, as on a device with no application
// for the file.
//
// The opener is "xdg-open" searched on PATH unless set (tests set a script of their own). Once
// presented, the delegate hears willBeginSendingToApplication on the main run loop, the opener
// runs on a thread of its own, and didEndSendingToApplication and didDismissOpenInMenu follow on
// the main run loop once it has exited. The controller keeps itself alive until then.
//
// Main thread only.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Graphics/Geometry.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class BarButtonItem;
class DocumentInteractionController;
class View;

class DocumentInteractionControllerDelegate {
public:
    virtual ~DocumentInteractionControllerDelegate() = default;
    virtual void documentInteractionControllerWillBeginSendingToApplication(DocumentInteractionController& controller,
                                                                            const std::string& application) {
        (void)controller, (void)application;
    }
    virtual void documentInteractionControllerDidEndSendingToApplication(DocumentInteractionController& controller,
                                                                         const std::string& application) {
        (void)controller, (void)application;
    }
    virtual void documentInteractionControllerDidDismissOpenInMenu(DocumentInteractionController& controller) {
        (void)controller;
    }
};

class DocumentInteractionController : public fnd::Object {
    FND_OBJECT()
public:
    static std::shared_ptr<DocumentInteractionController> interactionControllerWithURL(const fnd::URL& url);

    const fnd::URL& URL() const { return url_; }
    std::shared_ptr<DocumentInteractionControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DocumentInteractionControllerDelegate> d) { delegate_ = std::move(d); }

    // False when no application can open the file; the place is where the phone draws its menu.
    bool presentOpenInMenuFromRect(const gfx::Rect& rect, const std::shared_ptr<View>& view, bool animated);
    bool presentOpenInMenuFromBarButtonItem(const std::shared_ptr<BarButtonItem>& item, bool animated);
    // Whether the menu is up (from a present until the dismissal is reported).
    bool isPresented() const { return presented_; }

    // The opener command: a program name looked up on PATH or an absolute path. None restores
    // "xdg-open".
    static void setOpenerCommand(std::optional<std::string> command);
    // The opener that would be used now: its absolute path, or none.
    static std::optional<std::string> resolvedOpener();

    explicit DocumentInteractionController(fnd::URL url);

private:
    bool present();

    fnd::URL url_;
    std::weak_ptr<DocumentInteractionControllerDelegate> delegate_;
    bool presented_ = false;
    std::shared_ptr<DocumentInteractionController> self_;
};

} // namespace ui
