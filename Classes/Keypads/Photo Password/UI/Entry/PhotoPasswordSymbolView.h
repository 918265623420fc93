#pragma once
// One symbol of the strip that shows which kinds of gesture have been drawn: 0 empty, 1 circle,
// 2 line, 3 dot, 4 triangle, on a round plate. While the next gesture is awaited the symbol
// cycles through the four kinds every half second.
//
// Main thread only; the timer runs on the main run loop and stops with the view.

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/View.h"

#include <cstdint>
#include <memory>

class PhotoPasswordSymbolView : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kAlternationInterval = 0.5;

    explicit PhotoPasswordSymbolView(ui::Rect frame = {});
    ~PhotoPasswordSymbolView() override;

    std::int32_t type() const { return type_; }
    void setType(std::int32_t type);
    const std::shared_ptr<ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    bool isAlternating() const { return timer_ != nullptr; }

    void startAlternating();
    void stopAlternating();

protected:
    void layoutSubviews() override;

private:
    std::int32_t type_ = 0;
    std::shared_ptr<ui::ImageView> backgroundImageView_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<fnd::Timer> timer_;
};
