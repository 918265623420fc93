#pragma once
// A tab bar: a row of equally wide items along the bottom of a screen, one of them selected. A
// tap on an item selects it and tells the delegate; setting the selected item from code does not.
//
// Main thread only.

#include "Platform/UIKit/TabBarItem.h"
#include "Platform/UIKit/View.h"

#include <optional>
#include <vector>

namespace ui {

class TabBar;
class Control;

class TabBarDelegate {
public:
    virtual ~TabBarDelegate() = default;
    virtual void tabBarDidSelectItem(TabBar& bar, const TabBarItem::Ptr& item) { (void)bar, (void)item; }
};

class TabBar : public View {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<TabBar>;

    static constexpr double kHeight = 49;

    explicit TabBar(Rect frame = {});
    ~TabBar() override;

    const std::vector<TabBarItem::Ptr>& items() const { return items_; }
    // The selection stays when its item is among the new items, else none is selected.
    void setItems(std::vector<TabBarItem::Ptr> items, bool animated = false);
    TabBarItem::Ptr selectedItem() const { return selected_; }
    // An item of the bar, or none.
    void setSelectedItem(const TabBarItem::Ptr& item);

    std::shared_ptr<TabBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TabBarDelegate>& delegate) { delegate_ = delegate; }

    const std::optional<gfx::Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<gfx::Color> color);
    const std::optional<gfx::Color>& selectedImageTintColor() const { return selectedTint_; }
    void setSelectedImageTintColor(std::optional<gfx::Color> color);
    const gfx::Image::Ptr& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(gfx::Image::Ptr image);

    Size sizeThatFits(Size size) const override;

    // The control shown for an item, for callers that look inside (and for tests to tap).
    std::shared_ptr<Control> viewForItem(const TabBarItem::Ptr& item) const;

protected:
    void layoutSubviews() override;
    void drawRect(gfx::Context& context, const Rect& rect) override;

private:
    void itemTapped(const TabBarItem::Ptr& item);

    std::vector<TabBarItem::Ptr> items_;
    TabBarItem::Ptr selected_;
    std::weak_ptr<TabBarDelegate> delegate_;
    std::optional<gfx::Color> tintColor_;
    std::optional<gfx::Color> selectedTint_;
    gfx::Image::Ptr backgroundImage_;
    std::vector<std::shared_ptr<Control>> buttons_;
};

} // namespace ui
