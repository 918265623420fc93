#include "Classes/Import/VideoFramePickerView.h"

#include "External/libraries/Core/DeviceType.h"

FND_DEFINE_CLASS(VideoFramePickerView, "VideoFramePickerView", ui::View, c) {}

VideoFramePickerView::VideoFramePickerView(gfx::Rect frame) : ui::View(frame) {
    mediaView_ = std::make_shared<MediaView>(gfx::Rect{{0, 0}, frame.size});
    addSubview(mediaView_);
    imageView_ = std::make_shared<ui::ImageView>();
    imageView_->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    addSubview(imageView_);
    toolbar_ = std::make_shared<ui::Toolbar>();
    auto& layer = *toolbar_->layer();
    layer.setShadowOffset({0, -2});
    layer.setShadowOpacity(0.5);
    layer.setShadowRadius(2);
    layer.setShadowColor(gfx::Color::black());
    addSubview(toolbar_);
    pickerView_ = std::make_shared<HXVideoFramePickerView>();
    pickerView_->setFrameWidth(16);
    addSubview(pickerView_);
}

double VideoFramePickerView::topInset() { return DeviceType::isiPadUI() ? 210 : 190; }

void VideoFramePickerView::layoutSubviews() {
    const double T = topInset();
    const double W = bounds().width(), H = bounds().height();
    mediaView_->setFrame(bounds());
    imageView_->setFrame({0, T, W, std::max(0.0, H - T - kToolbarHeight)});
    toolbar_->setFrame({0, H - kToolbarHeight, W, kToolbarHeight});
    if (!pickerView_->zoomedScrubbing()) {
        const gfx::Rect bar = toolbar_->frame();
        pickerView_->setFrame({bar.x() + 10, bar.y(), bar.width() - 20, 43});
    }
}
