#pragma once
// A gesture recogniser: watches the touches that begin in its view (or anywhere inside it) before
// the views hear them, and decides whether they make its gesture. Subclasses read the touches and
// move the state; this class arbitrates between recognisers and sends the actions.
//
// States: a recogniser starts possible. A discrete gesture (a tap) goes straight to recognised
// (ended); a continuous one (a pan) goes began, changed..., then ended or cancelled. One that
// gives up goes to failed. Once every touch it follows has lifted, a finished recogniser is reset
// to possible. Targets hear began, changed, ended and cancelled, never failed.
//
// Arbitration, when a recogniser is about to begin or recognise:
// - its view's gestureRecognizerShouldBegin and its delegate's should-begin may refuse (it fails);
// - it waits while a recogniser it requires to fail is still deciding, fails when that one
//   recognises, and goes on when that one fails;
// - it fails when another recogniser following the same touches is already under way, unless one
//   of the two delegates allows both at once; otherwise, once it begins, the still undecided
//   recognisers on the same touches fail (again unless a delegate allows both).
//
// Touches and the views (Window does the delivery): a recogniser that recognises cancels the
// touches in its view (the views hear touchesCancelled) unless cancelsTouchesInView is off; with
// delaysTouchesBegan the views hear nothing until the recogniser has failed; with
// delaysTouchesEnded (the default) a lift-off waits while the recogniser is still deciding.
//
// Main thread only.

#include "Platform/Foundation/TargetAction.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/UIKit/Responder.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace ui {

class GestureRecognizer;
class View;

// Every operation is optional; the defaults let the recogniser do as it would alone.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;

    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
        (void)recognizer;
        return true;
    }
    // Asked once for each touch that begins in the recogniser's view; NO keeps the touch from it.
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) {
        (void)recognizer;
        (void)touch;
        return true;
    }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& recognizer,
                                                                GestureRecognizer& other) {
        (void)recognizer;
        (void)other;
        return false;
    }
};

class GestureRecognizer : public fnd::Object {
    FND_OBJECT()
public:
    enum class State { Possible = 0, Began = 1, Changed = 2, Ended = 3, Cancelled = 4, Failed = 5 };
    static constexpr State Recognized = State::Ended;
    using Ptr = std::shared_ptr<GestureRecognizer>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(fnd::TargetAction action);
    ~GestureRecognizer() override;

    // Actions are sent with this recogniser as the sender.
    void addTarget(fnd::TargetAction action);
    void removeTarget(const void* target, std::string_view selector = {});

    State state() const { return state_; }
    std::shared_ptr<View> view() const;

    // A disabled recogniser takes no touches; disabling one under way cancels it.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> d) { delegate_ = std::move(d); }

    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
    bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
    void setDelaysTouchesBegan(bool on) { delaysTouchesBegan_ = on; }
    bool delaysTouchesEnded() const { return delaysTouchesEnded_; }
    void setDelaysTouchesEnded(bool on) { delaysTouchesEnded_ = on; }

    // This recogniser recognises only once `other` has failed.
    void requireGestureRecognizerToFail(const Ptr& other);

    // Where the gesture is: the middle of its touches (the last place they were, once lifted), in
    // a view's space (null: the window's).
    virtual gfx::Point locationInView(const View* view) const;
    std::size_t numberOfTouches() const { return touches_.size(); }
    gfx::Point locationOfTouch(std::size_t index, const View* view) const;

    // For Window: attaching to a touch as it begins, and handing over the touches of an event.
    bool shouldReceiveTouch(const Touch& touch);
    void deliver(const TouchSet& touches, const Event& event);
    // Resets a finished recogniser whose touches have all lifted.
    void resetIfFinished();
    // For View.
    void setView(View* view);
    // While Window hands over an event, finished recognisers wait for it to end before resetting.
    struct Delivery {
        Delivery();
        ~Delivery();
        Delivery(const Delivery&) = delete;
        Delivery& operator=(const Delivery&) = delete;
    };
    // Whether the recogniser has taken over its touches (they are cancelled in the views).
    bool hasRecognized() const {
        return state_ == State::Began || state_ == State::Changed || state_ == State::Ended;
    }
    // Whether it is still deciding (the views may be kept waiting).
    bool isUndecided() const { return state_ == State::Possible && involved_; }

protected:
    // The touches, by phase, while the recogniser is still possible or under way.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);
    // Back to a fresh start: subclasses clear their own state and call the base.
    virtual void reset();

    // Moves the state, arbitrating as described above. Subclasses call it from their touch
    // handlers and timers.
    void setState(State state);
    // The touches that are down now.
    const TouchSet& touches() const { return touches_; }
    // The middle of the touches in the window's space.
    gfx::Point centroid() const;

private:
    bool wantsToRecognize(State next);
    void enter(State next);
    void sendActions();
    bool waitsForRequiredFailures() const;
    bool simultaneousWith(GestureRecognizer& other);
    std::vector<Ptr> recognizersSharingTouches();
    void notifyWindow();

    State state_ = State::Possible;
    std::optional<State> pending_; // a recognition waiting for required failures
    std::vector<fnd::TargetAction> targets_;
    View* view_ = nullptr; // the view holds us in its recogniser list
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<std::weak_ptr<GestureRecognizer>> required_;   // must fail before we recognise
    std::vector<std::weak_ptr<GestureRecognizer>> dependents_; // wait for us to fail
    TouchSet touches_;
    gfx::Point lastLocation_; // in the window's space, kept after the touches lift
    bool enabled_ = true;
    bool involved_ = false; // has seen touches since its last reset
    bool cancelsTouchesInView_ = true;
    bool delaysTouchesBegan_ = false;
    bool delaysTouchesEnded_ = true;
};

} // namespace ui
