#pragma once
// The video frame picker's view: the themed backdrop, the big picture of the chosen frame below the
// chooser's header, and a toolbar at the bottom holding the filmstrip.

#include "Classes/Browsing/MediaView.h"
#include "Classes/Import/HXVideoFramePickerView.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Toolbar.h"

#include <memory>

class VideoFramePickerView : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kToolbarHeight = 44;

    explicit VideoFramePickerView(gfx::Rect frame = {});

    // Space left at the top for the chooser's header and segment bar.
    static double topInset();
    void layoutSubviews() override;

    const std::shared_ptr<MediaView>& mediaView() const { return mediaView_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::Toolbar>& toolbar() const { return toolbar_; }
    const std::shared_ptr<HXVideoFramePickerView>& pickerView() const { return pickerView_; }

private:
    std::shared_ptr<MediaView> mediaView_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Toolbar> toolbar_;
    std::shared_ptr<HXVideoFramePickerView> pickerView_;
};
