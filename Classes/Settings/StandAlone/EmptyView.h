#pragma once
// The stand-alone streaming client's empty state: a message on a framed dark panel, both centred
// in the view. The vault's lists use their own empty states; only the client's host shows this.

#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"

class EmptyView : public ui::View {
    FND_OBJECT()
public:
    explicit EmptyView(ui::Rect frame = {});

    const std::shared_ptr<ui::ImageView>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }
    // Replaces the panel's picture.
    void setBackgroundImage(gfx::Image::Ptr image);

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::shared_ptr<ui::Label> messageLabel_;
};
