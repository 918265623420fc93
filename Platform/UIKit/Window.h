#pragma once
// A window: the root view of a tree shown on a screen. It starts hidden; makeKeyAndVisible shows
// it and makes it the key window (which receives typed text). Its root view controller's view
// fills it. It dispatches touch events: a touch that begins goes to the view hit at that point and
// stays with it until it ends.

#include "Platform/UIKit/View.h"

namespace ui {

class Screen;
class ViewController;

inline constexpr double WindowLevelNormal = 0;
inline constexpr double WindowLevelStatusBar = 1000;
inline constexpr double WindowLevelAlert = 2000;

inline constexpr const char* WindowDidBecomeKeyNotification = "UIWindowDidBecomeKeyNotification";
inline constexpr const char* WindowDidResignKeyNotification = "UIWindowDidResignKeyNotification";
inline constexpr const char* WindowDidBecomeVisibleNotification = "UIWindowDidBecomeVisibleNotification";

class Window : public View {
    FND_OBJECT()
public:
    explicit Window(Rect frame = {});
    ~Window() override;

    std::shared_ptr<Screen> screen() const;
    void setScreen(const std::shared_ptr<Screen>& screen);
    double windowLevel() const { return level_; }
    void setWindowLevel(double level) { level_ = level; }

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;

    std::shared_ptr<ViewController> rootViewController() const { return rootViewController_; }
    void setRootViewController(const std::shared_ptr<ViewController>& controller);

    const std::optional<gfx::Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<gfx::Color> color) { tintColor_ = std::move(color); }

    // Delivers the touches of the event that belong to this window: first to the gesture
    // recognisers of the views under each touch, then to the views themselves, as far as the
    // recognisers let them through (see GestureRecognizer).
    virtual void sendEvent(Event& event);
    // Hands the views what the recognisers held back and now release (a recogniser decided
    // outside an event, on a timer).
    void flushTouches(const Event* event = nullptr);

    std::shared_ptr<Responder> nextResponder() const override;

    // Lays out and draws the window's tree into a context of its bounds (presentation values).
    void renderInContext(gfx::Context& context);

protected:
    virtual void becomeKeyWindow();
    virtual void resignKeyWindow();
    bool canTakeFirstResponderNow() const override { return true; }

private:
    // A touch on its way to its view: the phases not yet handed over, in order.
    struct TouchRecord {
        std::shared_ptr<Touch> touch;
        View::Ptr view;
        std::vector<int> queue; // Touch::Phase values
        bool beganSent = false;
        bool done = false;
    };

    std::weak_ptr<Screen> screen_;
    std::vector<TouchRecord> records_;
    double level_ = WindowLevelNormal;
    std::shared_ptr<ViewController> rootViewController_;
    std::optional<gfx::Color> tintColor_;
};

} // namespace ui
