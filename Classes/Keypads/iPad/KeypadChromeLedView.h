#pragma once
// One indicator lamp of the keypad: off or on while the code is typed, red after a wrong code,
// green as the code opens the vault. Its four pictures come from the keypad theme, which sets
// them on every lamp as it is placed.
//
// Main thread only.

#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/View.h"

#include <memory>

class KeypadChromeLedView : public ui::View {
    FND_OBJECT()
public:
    explicit KeypadChromeLedView(ui::Rect frame);
    ~KeypadChromeLedView() override;

    const gfx::Image::Ptr& greenOnImage() const { return greenOnImage_; }
    void setGreenOnImage(gfx::Image::Ptr image) { greenOnImage_ = std::move(image); }
    const gfx::Image::Ptr& blueOnImage() const { return blueOnImage_; }
    void setBlueOnImage(gfx::Image::Ptr image) { blueOnImage_ = std::move(image); }
    const gfx::Image::Ptr& blueOffImage() const { return blueOffImage_; }
    // Also shows it when the lamp shows nothing yet.
    void setBlueOffImage(gfx::Image::Ptr image);
    const gfx::Image::Ptr& redOnImage() const { return redOnImage_; }
    void setRedOnImage(gfx::Image::Ptr image) { redOnImage_ = std::move(image); }

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::ImageView>& onImageView() const { return onImageView_; }
    const std::shared_ptr<ui::ImageView>& feedbackImageView() const { return feedbackImageView_; }

    bool on() const { return on_; }
    void setOn(bool on);
    void showError();
    void showSuccess();
    // Back to off or on as the count says, without red or green.
    void showNormal();

protected:
    void layoutSubviews() override;

private:
    gfx::Image::Ptr greenOnImage_;
    gfx::Image::Ptr blueOnImage_;
    gfx::Image::Ptr blueOffImage_;
    gfx::Image::Ptr redOnImage_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::ImageView> onImageView_;
    std::shared_ptr<ui::ImageView> feedbackImageView_;
    bool on_ = false;
};
