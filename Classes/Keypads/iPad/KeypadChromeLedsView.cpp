#include "Classes/Keypads/iPad/KeypadChromeLedsView.h"

#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/ClassRegistry.h"

#include <cmath>

FND_DEFINE_CLASS(KeypadChromeLedsView, "KeypadChromeLedsView", ui::View, c) {}
FND_DEFINE_CLASS(iPhoneKeypadChromeLedsView, "iPhoneKeypadChromeLedsView", KeypadChromeLedsView, c) {}
FND_DEFINE_CLASS(iPadKeypadChromeLedsView, "iPadKeypadChromeLedsView", KeypadChromeLedsView, c) {}

KeypadChromeLedsView::KeypadChromeLedsView(ui::Rect frame, double leds, double ledSize)
    : KeypadChromeLedsView(frame, leds, ledSize, Deferred{}) {
    createLeds();
}

KeypadChromeLedsView::KeypadChromeLedsView(ui::Rect frame, double leds, double ledSize, Deferred)
    : ui::View(frame), numberOfLeds_(leds), ledSize_(ledSize) {}

KeypadChromeLedsView::~KeypadChromeLedsView() = default;

iPhoneKeypadChromeLedsView::iPhoneKeypadChromeLedsView(ui::Rect frame, double leds, double ledSize)
    : KeypadChromeLedsView(frame, leds, ledSize, Deferred{}) {
    createLeds();
}

iPadKeypadChromeLedsView::iPadKeypadChromeLedsView(ui::Rect frame, double leds, double ledSize)
    : KeypadChromeLedsView(frame, leds, ledSize, Deferred{}) {
    createLeds();
}

int KeypadChromeLedsView::largeLedSize() const {
    return DeviceType::isiPadUI() ? 98 : 50;
}

int KeypadChromeLedsView::smallLedSize() const {
    return DeviceType::isiPadUI() ? 78 : 30;
}

void KeypadChromeLedsView::createLeds() {
    double size = ledSize_ != 0 ? ledSize_ : largeLedSize();
    if (numberOfLeds_ >= 5) size = smallLedSize();
    if (static_cast<long long>(numberOfLeds_) < 1) return;
    const double width = bounds().width();
    const double slot = width / numberOfLeds_;
    // The largest lamps reach a quarter of their size above the row.
    const double y = size == 98 ? -size / 4 : 0;
    for (long long i = 0; i < static_cast<long long>(numberOfLeds_); ++i) {
        const double x = static_cast<double>(i) * slot + slot / 2 - size / 2;
        auto led = std::make_shared<KeypadChromeLedView>(
            ui::Rect{std::round(x), std::round(y), std::round(size), std::round(size)});
        addSubview(led);
        leds_.push_back(led);
    }
}

void KeypadChromeLedsView::setLedsHighlighted(int count, bool animated) {
    auto apply = [this, count] {
        for (std::size_t i = 0; i < leds_.size(); ++i) leds_[i]->setOn(static_cast<long long>(i) < count);
    };
    if (animated)
        ui::View::animateWithDuration(kHighlightDuration, apply);
    else
        apply();
}

void KeypadChromeLedsView::showError() {
    animating_ = true;
    auto self = sharedSelf<KeypadChromeLedsView>();
    ui::View::animateWithDuration(
        kErrorDuration,
        [self] {
            for (const auto& led : self->leds_) led->showError();
        },
        [self](bool) {
            ui::View::animateWithDuration(
                kErrorDuration, kErrorPause, 0,
                [self] {
                    for (const auto& led : self->leds_) led->showNormal();
                },
                [self](bool) { self->animating_ = false; });
        });
}

void KeypadChromeLedsView::showErrorFinal() {
    auto self = sharedSelf<KeypadChromeLedsView>();
    ui::View::animateWithDuration(kErrorDuration, [self] {
        for (const auto& led : self->leds_) led->showError();
    });
}

void KeypadChromeLedsView::reset() {
    for (const auto& led : leds_) led->showNormal();
}

void KeypadChromeLedsView::showSuccess(std::function<void()> done) {
    animating_ = true;
    auto self = sharedSelf<KeypadChromeLedsView>();
    auto remaining = std::make_shared<std::size_t>(leds_.size());
    auto finish = [self, done = std::move(done)] {
        self->animating_ = false;
        if (done) done();
    };
    if (leds_.empty()) {
        // Nothing to light: still on the next turn, as an animation's end would be.
        ui::View::animateWithDuration(0, [] {}, [finish](bool) { finish(); });
        return;
    }
    for (std::size_t i = 0; i < leds_.size(); ++i) {
        auto led = leds_[i];
        ui::View::animateWithDuration(
            kSuccessDuration, kSuccessStep * static_cast<double>(i + 1), 0, [led] { led->showSuccess(); },
            [remaining, finish](bool) {
                if (--*remaining == 0) finish();
            });
    }
}
