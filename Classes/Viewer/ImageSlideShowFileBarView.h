#pragma once
// The strip along the top of the slide show: the current item's name between the repeat button
// (left) and the shuffle button (right). Pressing a button changes the playlist state it shows
// and tells the delegate. Main thread only.

#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/View.h"

#include <memory>

class ImageSlideShowFileBarView;

class ImageSlideShowFileBarViewDelegate {
public:
    virtual ~ImageSlideShowFileBarViewDelegate() = default;
    virtual void slideShowFileBarUpdatedPlaylistStates(ImageSlideShowFileBarView& bar) = 0;
};

class ImageSlideShowFileBarView : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kHeight = 36;

    static std::shared_ptr<ImageSlideShowFileBarView> make(ui::Rect frame = {});
    explicit ImageSlideShowFileBarView(ui::Rect frame = {});

    const std::shared_ptr<ui::Button>& shuffleButton() const { return shuffleButton_; }
    const std::shared_ptr<ui::Button>& repeatButton() const { return repeatButton_; }
    const std::shared_ptr<ui::Label>& headerLabel() const { return headerLabel_; }

    bool shuffle() const { return shuffle_; }
    void setShuffle(bool on) { shuffle_ = on; }
    bool repeat() const { return repeat_; }
    void setRepeat(bool on) { repeat_ = on; }
    bool repeatOne() const { return repeatOne_; }
    void setRepeatOne(bool on) { repeatOne_ = on; }

    std::shared_ptr<ImageSlideShowFileBarViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImageSlideShowFileBarViewDelegate> d) { delegate_ = std::move(d); }

    // Toggles shuffle; cycles repeat off → repeat one → repeat all → off.
    void actionShuffle();
    void actionRepeat();
    void refreshButtons();
    void refreshRepeatButtonState();
    void refreshShuffleButtonState();

protected:
    void layoutSubviews() override;

private:
    void wireButtons();

    std::shared_ptr<ui::Button> shuffleButton_;
    std::shared_ptr<ui::Button> repeatButton_;
    std::shared_ptr<ui::Label> headerLabel_;
    bool shuffle_ = false;
    bool repeat_ = false;
    bool repeatOne_ = false;
    std::weak_ptr<ImageSlideShowFileBarViewDelegate> delegate_;
};
