#pragma once
// The backdrop every entry screen stands on: the entry background, with the vignette over it on
// the iPad. Entry screens add their keys above and say through showKeypad whether they show.
//
// Main thread only.

#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/View.h"

#include <memory>

class SecurityTypeView : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kShowKeypadDuration = 0.5;

    explicit SecurityTypeView(ui::Rect frame);
    ~SecurityTypeView() override;

    bool showKeypad() const { return showKeypad_; }
    void setShowKeypad(bool show) { setShowKeypad(show, false); }
    // Lays the view out again, inside an animation when asked.
    void setShowKeypad(bool show, bool animated);
    bool showAccountSelection() const { return showAccountSelection_; }
    void setShowAccountSelection(bool show) { showAccountSelection_ = show; }
    const std::shared_ptr<ui::ImageView>& vignetteView() const { return vignetteView_; }
    const std::shared_ptr<ui::ImageView>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
    void setBackgroundImage(gfx::Image::Ptr image);

protected:
    void layoutSubviews() override;

private:
    bool showKeypad_ = false;
    bool showAccountSelection_ = false;
    std::shared_ptr<ui::ImageView> vignetteView_;
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::shared_ptr<ui::View> contentView_;
};
