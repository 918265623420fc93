#include "Classes/Keypads/iPad/KeypadChromeLedView.h"

#include "Platform/Foundation/ClassRegistry.h"

FND_DEFINE_CLASS(KeypadChromeLedView, "KeypadChromeLedView", ui::View, c) {
    // The keypad theme styles every lamp through these.
    c.setter("setGreenOnImage:", &KeypadChromeLedView::setGreenOnImage);
    c.setter("setBlueOnImage:", &KeypadChromeLedView::setBlueOnImage);
    c.setter("setBlueOffImage:", &KeypadChromeLedView::setBlueOffImage);
    c.setter("setRedOnImage:", &KeypadChromeLedView::setRedOnImage);
}

KeypadChromeLedView::KeypadChromeLedView(ui::Rect frame) : ui::View(frame) {
    auto make = [this](double alpha) {
        auto view = std::make_shared<ui::ImageView>(bounds());
        view->setContentMode(ui::ViewContentMode::ScaleToFill);
        view->setAlpha(alpha);
        addSubview(view);
        return view;
    };
    imageView_ = make(0.8);
    onImageView_ = make(0);
    feedbackImageView_ = make(0);
}

KeypadChromeLedView::~KeypadChromeLedView() = default;

void KeypadChromeLedView::setBlueOffImage(gfx::Image::Ptr image) {
    blueOffImage_ = std::move(image);
    if (!imageView_->image()) imageView_->setImage(blueOffImage_);
}

void KeypadChromeLedView::setOn(bool on) {
    on_ = on;
    onImageView_->setAlpha(on ? 1 : 0);
    onImageView_->setImage(blueOnImage_);
    imageView_->setImage(blueOffImage_);
}

void KeypadChromeLedView::showError() {
    feedbackImageView_->setImage(redOnImage_);
    feedbackImageView_->setAlpha(1);
}

void KeypadChromeLedView::showSuccess() {
    onImageView_->setAlpha(0);
    feedbackImageView_->setImage(greenOnImage_);
    feedbackImageView_->setAlpha(1);
}

void KeypadChromeLedView::showNormal() {
    feedbackImageView_->setAlpha(0);
    onImageView_->setImage(blueOnImage_);
    imageView_->setImage(blueOffImage_);
}

void KeypadChromeLedView::layoutSubviews() {
    for (const auto& view : {imageView_, onImageView_, feedbackImageView_}) view->setFrame(bounds());
}
