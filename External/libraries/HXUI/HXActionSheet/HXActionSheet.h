#pragma once
// The in-house action sheet: a list of choices shown as a bottom panel over a dimmed view, in a
// themed popover pointing at a rectangle, or inline in a view the caller gives. The caller hears
// of the outcome through the delegate or the dismissal handler, exactly once whichever way the
// sheet closes (an item, the dimmed background, the popover closing, the dismiss notice).
//
// A sheet keeps itself alive while shown in a popover; in the panel and inline forms the view
// tree holds it. Main thread only.

#include "External/libraries/HXUI/HXActionSheet/HXActionSheetContent.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetDelegate.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetLayout.h"
#include "External/libraries/HXUI/HXPopoverController/HXPopoverController.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/NavigationController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kHXActionSheetDismissNotification = "kHXActionSheetDismissNotification";

class HXActionSheet : public ui::View, public HXPopoverControllerDelegate {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<HXActionSheet>;
    using DismissBlock = std::function<void(int buttonIndex)>;
    static constexpr double kBackgroundFadeDuration = 0.25;

    static Ptr make();
    static Ptr make(std::string title, const std::shared_ptr<HXActionSheetDelegate>& delegate,
                    std::vector<HXActionSheetItem::Ptr> items, std::shared_ptr<HXActionSheetLayout> layoutView = nullptr);
    static Ptr make(std::string title, DismissBlock didDismissBlock, std::vector<HXActionSheetItem::Ptr> items,
                    std::shared_ptr<HXActionSheetLayout> layoutView = nullptr);
    // Destructive first, then the others, then cancel; a missing title adds no item.
    static Ptr make(std::string title, const std::shared_ptr<HXActionSheetDelegate>& delegate,
                    std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
                    std::vector<std::string> otherButtonTitles);
    ~HXActionSheet() override;

    const std::vector<HXActionSheetItem::Ptr>& items() const { return items_; }
    void setItems(std::vector<HXActionSheetItem::Ptr> items) { items_ = std::move(items); }
    const std::string& title() const { return title_; }
    // Also recorded for crash reports.
    void setTitle(std::string title);
    std::shared_ptr<HXActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<HXActionSheetDelegate>& d) { delegate_ = d; }
    int layoutStyle() const { return layoutStyle_; }
    void setLayoutStyle(int style) { layoutStyle_ = style; }
    const std::shared_ptr<HXActionSheetLayout>& customLayoutView() const { return customLayoutView_; }
    void setCustomLayoutView(std::shared_ptr<HXActionSheetLayout> v) { customLayoutView_ = std::move(v); }
    const HXPopoverController::Ptr& currentPopover() const { return currentPopover_; }
    const DismissBlock& didDismissBlock() const { return didDismissBlock_; }
    void setDidDismissBlock(DismissBlock block) { didDismissBlock_ = std::move(block); }
    std::shared_ptr<ui::Control> lastSelectedControl() const { return lastSelectedControl_.lock(); }
    const std::shared_ptr<HXActionSheetContent>& contentView() const { return content_; }
    const std::shared_ptr<ui::Button>& backgroundButton() const { return backgroundButton_; }
    bool isDismissed() const { return dismissed_; }

    // An empty host view means the root view of the first window.
    void showInView(const std::shared_ptr<ui::View>& view) { showInView(view, 0, true); }
    // Style 0: the bottom panel; any other: the popover content inline.
    void showInView(const std::shared_ptr<ui::View>& view, int contentStyle, bool animated);
    void showFromRect(gfx::Rect rect, const std::shared_ptr<ui::View>& inView, bool animated,
                      const std::shared_ptr<ui::NavigationController>& navigationController = nullptr);
    // The popover keeps pointing at the view as the interface turns and lays it out again.
    void showFromView(const std::shared_ptr<ui::View>& fromView, const std::shared_ptr<ui::View>& inView, bool animated,
                      const std::shared_ptr<ui::NavigationController>& navigationController = nullptr);
    // Bar button items have no view to point at here: shows nothing.
    void showFromBarButtonItem(const std::shared_ptr<fnd::Object>& item, bool animated) { (void)item, (void)animated; }

    void dismissAnimated(bool animated);
    void dismissWithClickedButtonIndex(int index, bool animated);
    int cancelButtonIndex() const;
    // Reports the dismissal to delegate and handler, once.
    void didDismissWithButtonIndex(int index);

    void actionTriggered(ui::Control* control);
    void itemSelected(const HXActionSheetItem::Ptr& item);

    void popoverControllerDidDismissPopover(HXPopoverController& popover) override;

protected:
    void layoutSubviews() override;

private:
    HXActionSheet() = default;
    void observe();
    std::shared_ptr<HXActionSheetContent> createContentViewForStyle(bool popover);
    void buttonBackgroundDismiss(fnd::Object* sender);
    static std::shared_ptr<ui::View> firstRootView();
    // The popover form, pointing at the view when there is one, else at the rectangle.
    void showPopover(gfx::Rect rect, const std::shared_ptr<ui::View>& fromView, const std::shared_ptr<ui::View>& host,
                     const std::shared_ptr<ui::NavigationController>& nav);

    std::vector<HXActionSheetItem::Ptr> items_;
    std::string title_;
    std::weak_ptr<HXActionSheetDelegate> delegate_;
    DismissBlock didDismissBlock_;
    int layoutStyle_ = 0;
    std::shared_ptr<HXActionSheetLayout> customLayoutView_;
    HXPopoverController::Ptr currentPopover_;
    std::weak_ptr<ui::Control> lastSelectedControl_;
    std::shared_ptr<HXActionSheetContent> content_;
    std::shared_ptr<ui::Button> backgroundButton_;
    bool dismissed_ = false;
    bool closing_ = false; // the content is sliding away
    std::shared_ptr<HXActionSheet> self_; // while hosted by a popover
};
