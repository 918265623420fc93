#pragma once
// The view of the photo-password set-up: the picture to frame and draw on, and the strip of
// gesture symbols under it. Each device family adds its own buttons and text (the iPad a chrome
// panel with a big label, the iPhone two bar buttons in the wizard's navigation bar); this base
// shows and hides the picture and the strip and renders the finished password for mailing.
//
// What is shown is kept in three flags that every layout applies again, so a rotation never
// loses a state. The buttons send the wizard's actions by selector ("actionConfirmedImage",
// "actionRechooseImage", "actionComplete", "actionRestart"), so the wizard's class registers them.
//
// Main thread only, except photoPasswordImage (see there).

#include "Classes/Keypads/Photo Password/UI/Entry/PhotoPasswordImageView.h"
#include "Classes/Keypads/Photo Password/UI/Entry/PhotoPasswordSymbolsView.h"
#include "Platform/UIKit/View.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <string>

class PhotoPasswordSetupView : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kShowDuration = 0.5;
    // The strip stands this far above the bottom edge.
    static constexpr double kSymbolsBottomMargin = 21;

    PhotoPasswordSetupView(ui::Rect frame, std::weak_ptr<ui::ViewController> delegate);

    const std::shared_ptr<PhotoPasswordSymbolsView>& symbolsView() const { return symbolsView_; }
    const std::shared_ptr<PhotoPasswordImageView>& imageView() const { return imageView_; }
    std::shared_ptr<ui::ViewController> delegate() const { return delegate_.lock(); }
    bool showingConfirmButtons() const { return showingConfirmButtons_; }
    bool showingImageView() const { return showingImageView_; }
    bool showingSymbolsView() const { return showingSymbolsView_; }

    virtual void showSymbolsView(bool show, bool animated);
    void showImageView(bool show, bool animated);
    // Grows the view in from 0.6 of its size with a little overshoot.
    static void animateBounceInView(const ui::View::Ptr& view);

    // The framed picture with the shapes on it and the symbol strip in its top-left corner, at
    // the screen's scale. The views must stand still while it draws (it may run on any thread
    // then); prepareForRendering() on the main thread first brings every layer's picture up to date.
    gfx::Image::Ptr photoPasswordImage();
    void prepareForRendering();

    // Supplied by each device family.
    virtual void showConfirmButtons(bool show, bool animated);
    virtual void updateText(const std::string& text, bool animated);
    virtual gfx::Size imageSize() const;
    virtual gfx::Size symbolContainerSize() const;
    virtual double symbolVisibleAlpha() const;
    virtual void setAdjustStep();
    virtual void setVerifiedStep();

protected:
    void layoutSubviews() override;
    // Where the picture sits while shown.
    virtual ui::Rect imageViewFrame() const;
    // Applies the three flags again without animation.
    void reapplyShowStates();

    bool showingConfirmButtons_ = false;

private:
    bool showingImageView_ = false;
    bool showingSymbolsView_ = false;
    std::shared_ptr<PhotoPasswordSymbolsView> symbolsView_;
    std::shared_ptr<PhotoPasswordImageView> imageView_;
    std::weak_ptr<ui::ViewController> delegate_;
};
