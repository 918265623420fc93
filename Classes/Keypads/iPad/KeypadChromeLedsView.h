#pragma once
// The row of lamps over the keypad, one per digit of the code: they light as digits are typed,
// blink red after a wrong code and run green, left to right, as the code opens the vault. While
// either animation runs the row is `animating`, and the keypad takes no keys.
//
// The lamps share the row's width in equal slots, centred in each. The lamp size is the one
// given, else the class's large size; five lamps or more always take its small size.
//
// Main thread only.

#include "Classes/Keypads/iPad/KeypadChromeLedView.h"

#include <functional>
#include <memory>
#include <vector>

class KeypadChromeLedsView : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kHighlightDuration = 0.25;
    static constexpr double kErrorDuration = 0.25;
    static constexpr double kErrorPause = 0.1;
    static constexpr double kSuccessDuration = 0.2;
    static constexpr double kSuccessStep = 0.08;

    KeypadChromeLedsView(ui::Rect frame, double leds) : KeypadChromeLedsView(frame, leds, 0) {}
    KeypadChromeLedsView(ui::Rect frame, double leds, double ledSize);
    ~KeypadChromeLedsView() override;

    const std::vector<std::shared_ptr<KeypadChromeLedView>>& leds() const { return leds_; }
    bool animating() const { return animating_; }
    double numberOfLeds() const { return numberOfLeds_; }
    double ledSize() const { return ledSize_; }

    virtual int largeLedSize() const;
    virtual int smallLedSize() const;

    // Lamps left of `count` on, the others off.
    void setLedsHighlighted(int count, bool animated);
    void showError();
    // Every lamp red, and red it stays.
    void showErrorFinal();
    void reset();
    // The green run; `done` is called when the last lamp is green.
    void showSuccess(std::function<void()> done);

protected:
    // For the device kinds: they make their lamps once their own sizes answer.
    struct Deferred {};
    KeypadChromeLedsView(ui::Rect frame, double leds, double ledSize, Deferred);
    void createLeds();

private:
    std::vector<std::shared_ptr<KeypadChromeLedView>> leds_;
    bool animating_ = false;
    double numberOfLeds_ = 0;
    double ledSize_ = 0;
};

// The lamp row of the iPhone keypad.
class iPhoneKeypadChromeLedsView : public KeypadChromeLedsView {
    FND_OBJECT()
public:
    iPhoneKeypadChromeLedsView(ui::Rect frame, double leds, double ledSize = 0);
    int largeLedSize() const override { return 70; }
    int smallLedSize() const override { return 39; }
};

// The lamp row of the iPad keypad.
class iPadKeypadChromeLedsView : public KeypadChromeLedsView {
    FND_OBJECT()
public:
    iPadKeypadChromeLedsView(ui::Rect frame, double leds, double ledSize = 0);
    int largeLedSize() const override { return 98; }
    int smallLedSize() const override { return 78; }
};
