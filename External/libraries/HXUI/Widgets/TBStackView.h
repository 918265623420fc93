#pragma once
// A picture drawn tilted inside a stack picture ("ipad-stack.png" by default).

#include "Platform/UIKit/ImageView.h"

#include <memory>

class TBStackView : public ui::View {
    FND_OBJECT()
public:
    explicit TBStackView(gfx::Rect frame = {});

    const gfx::Image::Ptr& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(gfx::Image::Ptr image);
    const gfx::Image::Ptr& thumbnail() const { return thumbnail_; }
    void setThumbnail(gfx::Image::Ptr image);

protected:
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    gfx::Image::Ptr backgroundImage_;
    gfx::Image::Ptr thumbnail_;
};
