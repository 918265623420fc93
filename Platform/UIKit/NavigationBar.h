#pragma once
// A navigation bar: a stack of navigation items, the top one shown. It shows the top item's title
// (or title view) centred, its left and right bar button items at the edges, and, unless the top
// item hides it or has left items of its own, a back button named after the item below. A press
// on the back button pops the top item when the delegate agrees.
//
// Pushing and popping ask the delegate first (should push / should pop) and tell it afterwards;
// replacing the whole stack with setItems does not ask. Animated changes cross-fade the bar.
//
// Look: bar style, translucency and tint colour give the default gradient; a background image set
// for the bar's metrics replaces it (landscape-phone metrics fall back to the default image).
//
// Main thread only.

#include "Platform/UIKit/BarStyle.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/TextAttributes.h"
#include "Platform/UIKit/View.h"

#include <map>
#include <optional>

namespace ui {

class NavigationBar;
class Label;
class Button;

// Every operation is optional.
class NavigationBarDelegate {
public:
    virtual ~NavigationBarDelegate() = default;
    virtual bool navigationBarShouldPushItem(NavigationBar& bar, const NavigationItem::Ptr& item) {
        (void)bar, (void)item;
        return true;
    }
    virtual void navigationBarDidPushItem(NavigationBar& bar, const NavigationItem::Ptr& item) {
        (void)bar, (void)item;
    }
    virtual bool navigationBarShouldPopItem(NavigationBar& bar, const NavigationItem::Ptr& item) {
        (void)bar, (void)item;
        return true;
    }
    virtual void navigationBarDidPopItem(NavigationBar& bar, const NavigationItem::Ptr& item) {
        (void)bar, (void)item;
    }
};

class NavigationBar : public View {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<NavigationBar>;

    // The bar's height without and with a prompt line.
    static constexpr double kHeight = 44;
    static constexpr double kPromptHeight = 30;

    explicit NavigationBar(Rect frame = {});
    ~NavigationBar() override;

    // The stack, bottom first.
    const std::vector<NavigationItem::Ptr>& items() const { return items_; }
    NavigationItem::Ptr topItem() const;
    // The item under the top one.
    NavigationItem::Ptr backItem() const;

    // Pushes an item that is on no bar, unless the delegate refuses.
    void pushNavigationItem(const NavigationItem::Ptr& item, bool animated);
    // Pops the top item, unless the delegate refuses or it is the only one; the popped item, or
    // none.
    NavigationItem::Ptr popNavigationItemAnimated(bool animated);
    // Pops the items above `item` (which must be on this bar) without asking the delegate; the
    // popped items, bottom first.
    std::vector<NavigationItem::Ptr> popToNavigationItem(const NavigationItem::Ptr& item, bool animated);
    void setItems(std::vector<NavigationItem::Ptr> items, bool animated = false);

    std::shared_ptr<NavigationBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<NavigationBarDelegate>& delegate) { delegate_ = delegate; }

    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style);
    // Black-translucent bars are translucent whatever the flag says.
    bool isTranslucent() const { return translucent_ || barStyle_ == BarStyle::BlackTranslucent; }
    void setTranslucent(bool translucent);
    const std::optional<gfx::Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<gfx::Color> color);
    gfx::Image::Ptr backgroundImage(BarMetrics metrics) const;
    void setBackgroundImage(gfx::Image::Ptr image, BarMetrics metrics);
    // The title's font, colour and shadow, where given; the bar's bold white title otherwise.
    const TextAttributes& titleTextAttributes() const { return titleTextAttributes_; }
    void setTitleTextAttributes(TextAttributes attributes);

    // Full width of the given size, the bar's height (with the prompt line when the top item has
    // a prompt).
    Size sizeThatFits(Size size) const override;

    // What the bar shows now, for callers that look inside: the back button (null when none),
    // the title label (null when a title view shows), and the view of a bar button item.
    std::shared_ptr<Button> backButton() const { return backButton_; }
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    View::Ptr viewForItem(const BarButtonItem::Ptr& item) const;

protected:
    void layoutSubviews() override;
    void drawRect(gfx::Context& context, const Rect& rect) override;

private:
    friend class NavigationItem;
    void itemDidChange(NavigationItem& item, bool animated);
    void attach(const NavigationItem::Ptr& item);
    void detach(const NavigationItem::Ptr& item);
    // Rebuilds what the bar shows for the stack now, cross-fading when animated.
    void refresh(bool animated);
    void backButtonPressed();
    View::Ptr makeItemView(const BarButtonItem::Ptr& item);
    gfx::Color baseColor() const;
    void styleTitleLabel();

    std::vector<NavigationItem::Ptr> items_;
    std::weak_ptr<NavigationBarDelegate> delegate_;
    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = false;
    std::optional<gfx::Color> tintColor_;
    std::map<BarMetrics, gfx::Image::Ptr> backgroundImages_;
    TextAttributes titleTextAttributes_;

    std::shared_ptr<Button> backButton_;
    // Stands for the back button when the item below has no back item of its own, so that the
    // back button can be styled like any bar button item.
    BarButtonItem::Ptr standardBackItem_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> promptLabel_;
    View::Ptr titleView_;
    // The views shown for the top item's bar button items, by item.
    std::map<const BarButtonItem*, View::Ptr> itemViews_;
};

} // namespace ui
