#pragma once
// One account picture as a small glossy tile: rounded, shadowed, with a highlight over its top.
// A touch that ends on the tile tells the delegate. The iPad side bar shows the current account
// with it; KeypadChromeAccountView shows a strip of them.
//
// Main thread only.

#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/View.h"

#include <memory>

class KeypadChromeAccountItemView;

class KeypadChromeAccountItemViewDelegate {
public:
    virtual ~KeypadChromeAccountItemViewDelegate() = default;
    virtual void accountItemSelected(KeypadChromeAccountItemView& item) = 0;
};

class KeypadChromeAccountItemView : public ui::View {
    FND_OBJECT()
public:
    explicit KeypadChromeAccountItemView(gfx::Rect frame = {});

    const gfx::Image::Ptr& image() const { return image_; }
    void setImage(gfx::Image::Ptr image);
    // Not owned: the strip that is the tiles' delegate owns them.
    std::shared_ptr<KeypadChromeAccountItemViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KeypadChromeAccountItemViewDelegate> d) { delegate_ = std::move(d); }

    // A closed rounded rectangle starting at the middle of the left edge.
    static void drawRoundedRect(const gfx::Rect& rect, gfx::Context& context, double radius);
    void drawGloss(gfx::Context& context, const gfx::Rect& rect);

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;

private:
    gfx::Image::Ptr image_;
    std::weak_ptr<KeypadChromeAccountItemViewDelegate> delegate_;
};
