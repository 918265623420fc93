#pragma once
// A toolbar: a row of bar button items across a bar, usually at the bottom of a screen. Items run
// from the left edge; flexible spaces share out the width left over, so items after one are
// pushed to the right. Fixed spaces keep their width, custom views their own frame's width.
//
// Look: bar style, translucency and tint give the default gradient; a background image replaces
// it: the one for the bar's metrics (landscape phone when shorter than 44 points) before the
// default metrics, and for the bottom position before any position.
//
// Main thread only.

#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/BarStyle.h"
#include "Platform/UIKit/View.h"

#include <map>
#include <optional>
#include <vector>

namespace ui {

class Toolbar : public View {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<Toolbar>;

    static constexpr double kHeight = 44;

    explicit Toolbar(Rect frame = {});
    ~Toolbar() override;

    const std::vector<BarButtonItem::Ptr>& items() const { return items_; }
    void setItems(std::vector<BarButtonItem::Ptr> items, bool animated = false);

    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style);
    bool isTranslucent() const { return translucent_ || barStyle_ == BarStyle::BlackTranslucent; }
    void setTranslucent(bool translucent);
    const std::optional<gfx::Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<gfx::Color> color);
    gfx::Image::Ptr backgroundImage(ToolbarPosition position, BarMetrics metrics) const;
    void setBackgroundImage(gfx::Image::Ptr image, ToolbarPosition position, BarMetrics metrics);

    // Full width of the given size, the bar's height.
    Size sizeThatFits(Size size) const override;

    // The view shown for an item (its custom view or the bar's button); null for spaces.
    View::Ptr viewForItem(const BarButtonItem::Ptr& item) const;

protected:
    void layoutSubviews() override;
    void drawRect(gfx::Context& context, const Rect& rect) override;

private:
    gfx::Color baseColor() const;
    // The image to draw for where the bar sits now.
    gfx::Image::Ptr currentBackgroundImage() const;

    std::vector<BarButtonItem::Ptr> items_;
    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = false;
    std::optional<gfx::Color> tintColor_;
    std::map<std::pair<ToolbarPosition, BarMetrics>, gfx::Image::Ptr> backgroundImages_;
    std::map<const BarButtonItem*, View::Ptr> itemViews_;
};

} // namespace ui
