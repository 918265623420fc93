#pragma once
// A slider: a thumb on a track between a minimum and a maximum value. Dragging the thumb moves the
// value (value-changed while dragging when continuous, else once on release); the track left of
// the thumb shows the minimum-track image, the rest the maximum-track image, each stretched, per
// state like a button's images. Optional images sit at the two ends. Default height 23.

#include "Platform/UIKit/Control.h"
#include "Platform/UIKit/ImageView.h"

#include <map>

namespace ui {

class Slider : public Control {
    FND_OBJECT()
public:
    explicit Slider(Rect frame = {});

    double value() const { return value_; }
    // Clamped to the range; with animation the thumb slides on the clock.
    void setValue(double value, bool animated = false);
    double minimumValue() const { return minimum_; }
    void setMinimumValue(double v);
    double maximumValue() const { return maximum_; }
    void setMaximumValue(double v);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool on) { continuous_ = on; }

    const gfx::Image::Ptr& minimumValueImage() const { return minimumValueImage_; }
    void setMinimumValueImage(gfx::Image::Ptr image);
    const gfx::Image::Ptr& maximumValueImage() const { return maximumValueImage_; }
    void setMaximumValueImage(gfx::Image::Ptr image);
    const std::optional<gfx::Color>& minimumTrackTintColor() const { return minimumTint_; }
    void setMinimumTrackTintColor(std::optional<gfx::Color> color);
    const std::optional<gfx::Color>& maximumTrackTintColor() const { return maximumTint_; }
    void setMaximumTrackTintColor(std::optional<gfx::Color> color);
    const std::optional<gfx::Color>& thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<gfx::Color> color);

    // Per state, falling back to the normal state's.
    void setThumbImage(gfx::Image::Ptr image, unsigned state);
    void setMinimumTrackImage(gfx::Image::Ptr image, unsigned state);
    void setMaximumTrackImage(gfx::Image::Ptr image, unsigned state);
    gfx::Image::Ptr thumbImageForState(unsigned state) const;
    gfx::Image::Ptr minimumTrackImageForState(unsigned state) const;
    gfx::Image::Ptr maximumTrackImageForState(unsigned state) const;
    gfx::Image::Ptr currentThumbImage() const { return thumbImageForState(state()); }
    gfx::Image::Ptr currentMinimumTrackImage() const { return minimumTrackImageForState(state()); }
    gfx::Image::Ptr currentMaximumTrackImage() const { return maximumTrackImageForState(state()); }

    // Geometry hooks, in the bounds' space.
    virtual Rect minimumValueImageRectForBounds(const Rect& bounds) const;
    virtual Rect maximumValueImageRectForBounds(const Rect& bounds) const;
    virtual Rect trackRectForBounds(const Rect& bounds) const;
    virtual Rect thumbRectForBounds(const Rect& bounds, const Rect& trackRect, double value) const;

    Size sizeThatFits(Size size) const override;

    static constexpr double kHeight = 23;
    static constexpr double kAnimationDuration = 0.2;

    // The thumb's view (for tests and looks).
    const std::shared_ptr<ImageView>& thumbView() const { return thumb_; }

protected:
    void layoutSubviews() override;
    void stateDidChange() override;
    bool beginTrackingWithTouch(const Touch& touch, const Event* event) override;
    bool continueTrackingWithTouch(const Touch& touch, const Event* event) override;
    void endTrackingWithTouch(const Touch* touch, const Event* event) override;

private:
    enum Part { Thumb, MinimumTrack, MaximumTrack };
    gfx::Image::Ptr imageFor(Part part, unsigned state) const;
    Size thumbSize() const;
    void moveTo(const Touch& touch);
    void updateLook();

    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 1;
    bool continuous_ = true;
    gfx::Image::Ptr minimumValueImage_;
    gfx::Image::Ptr maximumValueImage_;
    std::optional<gfx::Color> minimumTint_;
    std::optional<gfx::Color> maximumTint_;
    std::optional<gfx::Color> thumbTint_;
    std::map<std::pair<int, unsigned>, gfx::Image::Ptr> images_;
    double grabOffset_ = 0; // where on the thumb the finger took it
    double startValue_ = 0; // the value when the drag began
    std::shared_ptr<ImageView> minimumImageView_;
    std::shared_ptr<ImageView> maximumImageView_;
    std::shared_ptr<ImageView> minimumTrack_;
    std::shared_ptr<ImageView> maximumTrack_;
    std::shared_ptr<ImageView> thumb_;
};

} // namespace ui
