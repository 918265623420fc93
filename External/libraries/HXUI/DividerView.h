#pragma once
// A two-line separator: a one-point line in the top colour at y 1, one in the bottom colour at
// y 2, across the whole width, drawn without antialiasing.

#include "Platform/UIKit/View.h"

#include <optional>

class DividerView : public ui::View {
    FND_OBJECT()
public:
    explicit DividerView(gfx::Rect frame = {}) : View(frame) {}

    const std::optional<gfx::Color>& topColor() const { return topColor_; }
    void setTopColor(std::optional<gfx::Color> color);
    const std::optional<gfx::Color>& bottomColor() const { return bottomColor_; }
    void setBottomColor(std::optional<gfx::Color> color);

protected:
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    std::optional<gfx::Color> topColor_;
    std::optional<gfx::Color> bottomColor_;
};
