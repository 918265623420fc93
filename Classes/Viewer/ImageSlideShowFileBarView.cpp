#include "Classes/Viewer/ImageSlideShowFileBarView.h"

#include "Platform/Foundation/ClassRegistry.h"

#include <cmath>

FND_DEFINE_CLASS(ImageSlideShowFileBarView, "ImageSlideShowFileBarView", ui::View, c) { (void)c; }

namespace {

constexpr unsigned kKeepTopLeft = ui::ViewAutoresizingFlexibleRightMargin | ui::ViewAutoresizingFlexibleBottomMargin;

std::shared_ptr<ui::Button> playlistButton(const char* normal, const char* selected) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setImage(gfx::Image::named(normal), ui::ControlStateNormal);
    button->setImage(gfx::Image::named(selected), ui::ControlStateSelected);
    button->setShowsTouchWhenHighlighted(true);
    button->setAutoresizingMask(kKeepTopLeft);
    return button;
}

double imageWidth(const std::shared_ptr<ui::Button>& button) {
    auto image = button->imageForState(ui::ControlStateNormal);
    return image ? image->size().width : 0;
}

} // namespace

std::shared_ptr<ImageSlideShowFileBarView> ImageSlideShowFileBarView::make(ui::Rect frame) {
    auto bar = std::make_shared<ImageSlideShowFileBarView>(frame);
    bar->wireButtons();
    return bar;
}

ImageSlideShowFileBarView::ImageSlideShowFileBarView(ui::Rect frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color(0, 0, 0, 0.5));
    shuffleButton_ = playlistButton("slideshow-playlist-shuffle", "slideshow-playlist-shuffle-on");
    repeatButton_ = playlistButton("slideshow-playlist-repeat", "slideshow-playlist-repeat-on");
    headerLabel_ = std::make_shared<ui::Label>();
    headerLabel_->setFont(gfx::Font::boldSystemFont(14));
    headerLabel_->setTextColor(gfx::Color(1, 1, 1));
    headerLabel_->setShadowColor(gfx::Color(0, 0, 0));
    headerLabel_->setShadowOffset({0, 1});
    headerLabel_->setBackgroundColor(gfx::Color());
    headerLabel_->setTextAlignment(gfx::TextAlignment::Center);
    headerLabel_->setText("");
    headerLabel_->setAutoresizingMask(kKeepTopLeft);
    addSubview(repeatButton_);
    addSubview(headerLabel_);
    addSubview(shuffleButton_);
}

void ImageSlideShowFileBarView::wireButtons() {
    auto self = sharedSelf<ImageSlideShowFileBarView>();
    shuffleButton_->addTarget(self, "actionShuffle", &ImageSlideShowFileBarView::actionShuffle,
                              ui::ControlEventTouchUpInside);
    repeatButton_->addTarget(self, "actionRepeat", &ImageSlideShowFileBarView::actionRepeat,
                             ui::ControlEventTouchUpInside);
}

void ImageSlideShowFileBarView::layoutSubviews() {
    ui::Rect b = bounds();
    double w = b.width(), h = b.height();
    double r = imageWidth(repeatButton_), s = imageWidth(shuffleButton_);
    double labelWidth = w - 2 * (r + s);
    headerLabel_->setFrame(ui::Rect(std::round((w - labelWidth) / 2), 0, std::round(labelWidth), h));
    shuffleButton_->setFrame(ui::Rect(std::round(w - s - 10), 0, std::round(s), std::round(h)));
    repeatButton_->setFrame(ui::Rect(10, 0, std::round(r), std::round(h)));
}

void ImageSlideShowFileBarView::actionShuffle() {
    shuffle_ = !shuffle_;
    refreshButtons();
    if (auto d = delegate()) d->slideShowFileBarUpdatedPlaylistStates(*this);
}

void ImageSlideShowFileBarView::actionRepeat() {
    if (!repeat_) {
        repeat_ = true;
        repeatOne_ = true;
    } else if (repeatOne_) {
        repeatOne_ = false;
    } else {
        repeat_ = false;
        repeatOne_ = false;
    }
    refreshButtons();
    if (auto d = delegate()) d->slideShowFileBarUpdatedPlaylistStates(*this);
}

void ImageSlideShowFileBarView::refreshButtons() {
    refreshRepeatButtonState();
    refreshShuffleButtonState();
}

void ImageSlideShowFileBarView::refreshRepeatButtonState() {
    const char* selectedImage = repeat_ && repeatOne_ ? "slideshow-playlist-repeat-one"
                                : repeat_            ? "slideshow-playlist-repeat-on"
                                                     : "slideshow-playlist-repeat";
    repeatButton_->setImage(gfx::Image::named(selectedImage), ui::ControlStateSelected);
    repeatButton_->setSelected(repeat_);
}

void ImageSlideShowFileBarView::refreshShuffleButtonState() {
    shuffleButton_->setSelected(shuffle_);
}
