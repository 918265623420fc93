#pragma once
// The picture-and-text block every page of the set-up wizard shows: a picture, a bold main text
// and a regular detail text in the wizard's grey. Layout 0 stacks the picture and the main text
// from the top across the full width; layout 1 centres picture, main text and detail text as one
// block between side margins, in the height left under the navigation bar.
//
// Main thread only.

#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <string>

class SetupView : public ui::View {
    FND_OBJECT()
public:
    static constexpr const char* kTextColor = "5a5a5a";
    static constexpr const char* kRotationAnimationKey = "rotationAnimation";
    static constexpr double kRotationDuration = 2.5;

    explicit SetupView(const ui::Rect& frame = {});
    ~SetupView() override;

    int layout() const { return layout_; }
    void setLayout(int layout);
    void setImage(gfx::Image::Ptr image);
    void setText(const std::string& text);
    void setDetailText(const std::string& text);

    // Turns the picture for ever, a full turn every 2.5 s; stopRotatingImage ends every animation
    // of the picture.
    void startRotatingImage();
    void stopRotatingImage();

    const std::shared_ptr<ui::ImageView>& icon() const { return icon_; }
    const std::shared_ptr<ui::Label>& label() const { return label_; }
    const std::shared_ptr<ui::Label>& subtitleLabel() const { return subtitleLabel_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> icon_;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::Label> subtitleLabel_;
    int layout_ = 0;
};
