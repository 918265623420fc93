#pragma once
// A button: a control that shows, for its current state, a background image stretched over its
// bounds and, side by side in the content rectangle, an image and a title. Each of title, title
// colour, title shadow colour, image and background image is set per state; a state without its
// own value shows the normal state's.
//
// Layout: the content rectangle is the bounds less contentEdgeInsets; the image and the title
// are placed together in it by the content alignments, each then inset by its own edge insets.
// While highlighted (or disabled) a button without an image for that state shows its normal
// image darkened (or faded), as the adjusts flags say; showsTouchWhenHighlighted adds a glow in
// the middle while a finger is on it.
//
// Main thread only.

#include "Platform/UIKit/Control.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"

#include <map>
#include <optional>
#include <string>

namespace ui {

using gfx::EdgeInsets;

enum class ButtonType {
    Custom = 0,
    RoundedRect = 1,
    DetailDisclosure = 2,
    InfoLight = 3,
    InfoDark = 4,
    ContactAdd = 5
};

class Button : public Control {
    FND_OBJECT()
public:
    explicit Button(Rect frame = {});
    static std::shared_ptr<Button> buttonWithType(ButtonType type);

    ButtonType buttonType() const { return type_; }

    // Per-state values (a combination of ControlState bits).
    void setTitle(std::optional<std::string> title, unsigned state);
    void setTitleColor(std::optional<gfx::Color> color, unsigned state);
    void setTitleShadowColor(std::optional<gfx::Color> color, unsigned state);
    void setImage(gfx::Image::Ptr image, unsigned state);
    void setBackgroundImage(gfx::Image::Ptr image, unsigned state);
    std::optional<std::string> titleForState(unsigned state) const;
    std::optional<gfx::Color> titleColorForState(unsigned state) const;
    std::optional<gfx::Color> titleShadowColorForState(unsigned state) const;
    gfx::Image::Ptr imageForState(unsigned state) const;
    gfx::Image::Ptr backgroundImageForState(unsigned state) const;

    // For the current state.
    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    std::optional<gfx::Color> currentTitleColor() const { return titleColorForState(state()); }
    std::optional<gfx::Color> currentTitleShadowColor() const { return titleShadowColorForState(state()); }
    gfx::Image::Ptr currentImage() const { return imageForState(state()); }
    gfx::Image::Ptr currentBackgroundImage() const { return backgroundImageForState(state()); }

    const EdgeInsets& contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    const EdgeInsets& titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    const EdgeInsets& imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& insets);

    bool adjustsImageWhenHighlighted() const { return adjustsWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool on);
    bool adjustsImageWhenDisabled() const { return adjustsWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool on);
    bool showsTouchWhenHighlighted() const { return showsTouch_; }
    void setShowsTouchWhenHighlighted(bool on);
    bool reversesTitleShadowWhenHighlighted() const { return reversesShadow_; }
    void setReversesTitleShadowWhenHighlighted(bool on);

    // The views that show the title and the image; made with the button, shown when they have
    // something to show. Set fonts, line-break modes and shadow offsets on them.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    // Geometry hooks, for subclasses that place things their own way.
    virtual Rect backgroundRectForBounds(const Rect& bounds) const;
    virtual Rect contentRectForBounds(const Rect& bounds) const;
    virtual Rect titleRectForContentRect(const Rect& contentRect) const;
    virtual Rect imageRectForContentRect(const Rect& contentRect) const;

    // The image and title side by side plus the content insets, at least the background image.
    Size sizeThatFits(Size size) const override;

protected:
    void layoutSubviews() override;
    void stateDidChange() override;

private:
    struct Content {
        std::optional<std::string> title;
        std::optional<gfx::Color> titleColor;
        std::optional<gfx::Color> titleShadowColor;
        gfx::Image::Ptr image;
        gfx::Image::Ptr background;
    };
    template <class T> T lookup(unsigned state, T Content::*field) const;
    void updateContent();
    gfx::Image::Ptr adjusted(const gfx::Image::Ptr& image, bool forBackground) const;
    Size titleSize() const;
    Size imageSize() const;
    double startX(const Rect& area, double total) const;
    double placeY(const Rect& area, double height) const;

    ButtonType type_ = ButtonType::Custom;
    std::map<unsigned, Content> content_;
    EdgeInsets contentInsets_;
    EdgeInsets titleInsets_;
    EdgeInsets imageInsets_;
    bool adjustsWhenHighlighted_ = true;
    bool adjustsWhenDisabled_ = true;
    bool showsTouch_ = false;
    bool reversesShadow_ = false;
    bool shadowReversed_ = false;
    std::shared_ptr<ImageView> backgroundView_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<gfx::Layer> glow_;
    // Darkened and faded copies, kept while their source is shown.
    mutable std::map<std::pair<const gfx::Image*, int>, gfx::Image::Ptr> adjustedCache_;
};

} // namespace ui
