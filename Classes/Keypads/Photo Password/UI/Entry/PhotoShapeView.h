#pragma once
// The layer beneath a photo touch view on which its delegate may draw shapes; the touch view that
// made it draws into it.

#include "Platform/UIKit/View.h"

#include <memory>

class PhotoTouchView;

class PhotoShapeView : public ui::View {
    FND_OBJECT()
public:
    explicit PhotoShapeView(ui::Rect frame = {});

    std::shared_ptr<PhotoTouchView> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PhotoTouchView> delegate) { delegate_ = std::move(delegate); }

protected:
    void drawRect(gfx::Context& context, const ui::Rect& rect) override;

private:
    std::weak_ptr<PhotoTouchView> delegate_;
};
