#pragma once
// What the device shows while the movie plays on a second screen: a TV picture over "TV
// Connected" and a line saying where the video plays, centred on a grey-to-black gradient. The
// three parts keep their size when the view resizes. Main thread only.

#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"

class HXMediaVideoExternalMessageView : public ui::View {
    FND_OBJECT()
public:
    explicit HXMediaVideoExternalMessageView(gfx::Rect frame = {});

    void setLogoImage(gfx::Image::Ptr image);
    const std::shared_ptr<ui::ImageView>& tvLogoImageView() const { return tvLogoImageView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }

protected:
    void layoutSubviews() override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    std::shared_ptr<ui::ImageView> tvLogoImageView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> descriptionLabel_;
};
