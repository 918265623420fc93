#pragma once
// A progress bar: a track with the part done (progress, 0 to 1) filled from the left, in the
// progress and track images (stretched) or tint colours. Default style is 9 points tall, bar
// style 11.

#include "Platform/UIKit/ImageView.h"

namespace ui {

enum class ProgressViewStyle { Default = 0, Bar = 1 };

class ProgressView : public View {
    FND_OBJECT()
public:
    explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default);

    ProgressViewStyle progressViewStyle() const { return style_; }
    void setProgressViewStyle(ProgressViewStyle style);
    double progress() const { return progress_; }
    // Clamped to 0..1; with animation the filled part grows on the clock.
    void setProgress(double progress, bool animated = false);
    const std::optional<gfx::Color>& progressTintColor() const { return progressTint_; }
    void setProgressTintColor(std::optional<gfx::Color> color);
    const std::optional<gfx::Color>& trackTintColor() const { return trackTint_; }
    void setTrackTintColor(std::optional<gfx::Color> color);
    const gfx::Image::Ptr& progressImage() const { return progressImage_; }
    void setProgressImage(gfx::Image::Ptr image);
    const gfx::Image::Ptr& trackImage() const { return trackImage_; }
    void setTrackImage(gfx::Image::Ptr image);

    Size sizeThatFits(Size size) const override;

    // The filled part, a subview (for tests and looks).
    const std::shared_ptr<ImageView>& fillView() const { return fill_; }

    static constexpr double kAnimationDuration = 0.25;

protected:
    void layoutSubviews() override;

private:
    void updateLook();
    double height() const { return style_ == ProgressViewStyle::Bar ? 11 : 9; }

    ProgressViewStyle style_;
    double progress_ = 0;
    std::optional<gfx::Color> progressTint_;
    std::optional<gfx::Color> trackTint_;
    gfx::Image::Ptr progressImage_;
    gfx::Image::Ptr trackImage_;
    std::shared_ptr<ImageView> track_;
    std::shared_ptr<ImageView> fill_;
};

} // namespace ui
