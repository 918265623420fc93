#pragma once
// The soft keyboard, as the interface sees it: there is no keyboard on screen here (typed text
// comes from the backends), but screens move out of its way, so it is shown and hidden as on the
// device. It shows while a text field is first responder and hides when the first responder
// resigns without another text field taking over; each change posts the will notification at
// once and the did notification when the keyboard's slide (kAnimationDuration) has run on the
// main run loop. The user info carries the begin and end frames (rectangle texts in the screen's
// portrait space, as fnd::text::stringFromRect writes them), the duration and the curve.
//
// Main thread only.

#include "Platform/Graphics/Geometry.h"
#include "Platform/UIKit/Application.h"

namespace ui {

inline constexpr const char* KeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* KeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* KeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* KeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* KeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* KeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* KeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* KeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

class Keyboard {
public:
    static constexpr double kAnimationDuration = 0.25;

    static bool isVisible();
    // Where the keyboard sits (or would sit) for an orientation, in the main screen's space.
    static gfx::Rect frameForOrientation(InterfaceOrientation orientation);

    // For text inputs: the keyboard comes up (nothing when it is up already) or goes down.
    static void show();
    static void hide();
    // While a handover runs (one text input becoming first responder in another's place), the
    // resigning input does not take the keyboard down.
    static void beginHandover();
    static void endHandover();
    static bool inHandover();

    static void resetForTesting();
};

} // namespace ui
