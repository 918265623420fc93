#pragma once
// A button in a navigation bar or a toolbar: a system item (Done, Cancel, Add, the spaces, ...), a
// title or an image in a style, or a view of the caller's own. A press sends the action to its
// target with the item as the sender. Spaces take no touches: a flexible space shares out the
// bar's free width, a fixed space keeps `width`.
//
// Main thread only.

#include "Platform/Foundation/TargetAction.h"
#include "Platform/Graphics/Color.h"
#include "Platform/UIKit/BarItem.h"
#include "Platform/UIKit/BarStyle.h"
#include "Platform/UIKit/Control.h"

#include <map>
#include <optional>
#include <tuple>

namespace ui {

// The platform's codes.
enum class BarButtonSystemItem {
    Done = 0,
    Cancel = 1,
    Edit = 2,
    Save = 3,
    Add = 4,
    FlexibleSpace = 5,
    FixedSpace = 6,
    Compose = 7,
    Reply = 8,
    Action = 9,
    Organize = 10,
    Bookmarks = 11,
    Search = 12,
    Refresh = 13,
    Stop = 14,
    Camera = 15,
    Trash = 16,
    Play = 17,
    Pause = 18,
    Rewind = 19,
    FastForward = 20,
    Undo = 21,
    Redo = 22,
};

enum class BarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };

class BarButtonItem : public BarItem {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<BarButtonItem>;

    BarButtonItem() = default;
    BarButtonItem(const std::string& title, BarButtonItemStyle style, fnd::TargetAction action = {});
    BarButtonItem(gfx::Image::Ptr image, BarButtonItemStyle style, fnd::TargetAction action = {});
    BarButtonItem(BarButtonSystemItem item, fnd::TargetAction action = {});
    explicit BarButtonItem(std::shared_ptr<View> customView);
    ~BarButtonItem() override;

    // The system item this was made as; none for titled, image and custom items.
    std::optional<BarButtonSystemItem> systemItem() const { return systemItem_; }
    bool isSpace() const;
    // The text shown for a system item with a text face (Done, Cancel, Edit, Save), else the
    // title.
    std::string displayTitle() const;

    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style);
    // Width in points; 0 lets the bar size the item by its content.
    double width() const { return width_; }
    void setWidth(double width);
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    const std::optional<gfx::Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<gfx::Color> color);

    // Faces by control state and bar metrics, as themes give them. The pictures given without a
    // style serve every item the bar draws with a face; one given for a style wins over them for
    // items of that style. The getters answer exactly what was set.
    gfx::Image::Ptr backgroundImage(ControlState state, BarMetrics metrics) const;
    void setBackgroundImage(gfx::Image::Ptr image, ControlState state, BarMetrics metrics);
    gfx::Image::Ptr backgroundImage(ControlState state, BarButtonItemStyle style, BarMetrics metrics) const;
    void setBackgroundImage(gfx::Image::Ptr image, ControlState state, BarButtonItemStyle style,
                            BarMetrics metrics);
    // The face to draw for a state in a bar of these metrics: the item's style before no style,
    // each at these metrics and then at the default metrics; none when no face was given.
    gfx::Image::Ptr resolvedBackgroundImage(ControlState state, BarMetrics metrics) const;
    // The face of the back button a navigation bar shows for this item (as the item below the
    // top one); resolved as above, without styles.
    gfx::Image::Ptr backButtonBackgroundImage(ControlState state, BarMetrics metrics) const;
    void setBackButtonBackgroundImage(gfx::Image::Ptr image, ControlState state, BarMetrics metrics);
    gfx::Image::Ptr resolvedBackButtonBackgroundImage(ControlState state, BarMetrics metrics) const;

    const fnd::TargetAction& targetAction() const { return action_; }
    void setTargetAction(fnd::TargetAction action) { action_ = std::move(action); }

    // What a press does: the action to its target, with this item as the sender (nothing while
    // disabled, or when the target is gone). Returns whether the action was sent.
    bool sendAction();

    // internal: the view the bar shows for the item (the custom view, or the bar's button).
    std::shared_ptr<View> itemView() const { return itemView_.lock(); }
    void setItemView(const std::shared_ptr<View>& view) { itemView_ = view; }

private:
    std::optional<BarButtonSystemItem> systemItem_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    double width_ = 0;
    std::shared_ptr<View> customView_;
    std::optional<gfx::Color> tintColor_;
    // By style (none: every style), state and metrics.
    std::map<std::tuple<std::optional<BarButtonItemStyle>, unsigned, BarMetrics>, gfx::Image::Ptr>
        backgroundImages_;
    std::map<std::pair<unsigned, BarMetrics>, gfx::Image::Ptr> backButtonImages_;
    fnd::TargetAction action_;
    std::weak_ptr<View> itemView_;
};

} // namespace ui
