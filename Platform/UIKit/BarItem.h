#pragma once
// What the items of navigation bars, toolbars and tab bars share: a title, an image, an enabled
// flag and a tag. The bar that shows an item is told when one of these changes, so it can lay
// itself out again.
//
// Main thread only.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Graphics/Image.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

class View;

class BarItem : public fnd::Object {
    FND_OBJECT()
public:
    ~BarItem() override;

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const gfx::Image::Ptr& image() const { return image_; }
    void setImage(gfx::Image::Ptr image);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // internal: the bar showing the item (one at a time), told of changes. A bar that takes the
    // item over from none or another bar runs the appearance hook on it first.
    void setOwningBar(const std::shared_ptr<View>& bar);
    std::shared_ptr<View> owningBar() const { return owningBar_.lock(); }

    // Items are not views, so placing them styles nothing by itself: the appearance proxies hook
    // in here and are run with the item and the bar that now shows it.
    using AppearanceHook = std::function<void(BarItem& item, View* bar)>;
    static void setAppearanceHook(AppearanceHook hook);

protected:
    BarItem() = default;
    // Asks the bar showing the item to lay out and draw again.
    void changed();

private:
    std::string title_;
    gfx::Image::Ptr image_;
    bool enabled_ = true;
    int tag_ = 0;
    std::weak_ptr<View> owningBar_;
};

} // namespace ui
