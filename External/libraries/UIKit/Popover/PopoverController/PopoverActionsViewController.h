#pragma once
// A small popover content: a row or a column of buttons, one per PopoverAction, with an optional
// explanatory text above them and separator pictures between them. It sizes itself from the
// button metrics and reports that size as its content size for popovers.
//
// Titles use the widget fonts when the font manager ("TBFontManager", found by name at run time)
// is in the program, and the bold system font otherwise.
//
// Main thread only.

#include "External/libraries/UIKit/Popover/PopoverController/PopoverAction.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class PopoverController;

class PopoverActionsViewController : public ui::ViewController {
    FND_OBJECT()
public:
    PopoverActionsViewController();

    const std::vector<PopoverAction::Ptr>& actions() const { return actions_; }
    void setActions(std::vector<PopoverAction::Ptr> actions) { actions_ = std::move(actions); }
    std::shared_ptr<PopoverController> popoverController() const { return popoverController_.lock(); }
    void setPopoverController(const std::shared_ptr<PopoverController>& p) { popoverController_ = p; }
    gfx::Size displaySize() const { return displaySize_; }
    bool useDefaultFont() const { return useDefaultFont_; }
    void setUseDefaultFont(bool on) { useDefaultFont_ = on; }
    float buttonPaddingX() const { return buttonPaddingX_; }
    void setButtonPaddingX(float v) { buttonPaddingX_ = v; }
    float buttonPaddingY() const { return buttonPaddingY_; }
    void setButtonPaddingY(float v) { buttonPaddingY_ = v; }
    float buttonHeight() const { return buttonHeight_; }
    void setButtonHeight(float v) { buttonHeight_ = v; }
    // −1: as wide as the view less the padding.
    float buttonWidth() const { return buttonWidth_; }
    void setButtonWidth(float v) { buttonWidth_ = v; }
    gfx::EdgeInsets buttonLabelInset() const { return buttonLabelInset_; }
    void setButtonLabelInset(gfx::EdgeInsets v) { buttonLabelInset_ = v; }
    const gfx::Image::Ptr& buttonImage() const { return buttonImage_; }
    void setButtonImage(gfx::Image::Ptr v) { buttonImage_ = std::move(v); }
    const gfx::Image::Ptr& buttonImageDown() const { return buttonImageDown_; }
    void setButtonImageDown(gfx::Image::Ptr v) { buttonImageDown_ = std::move(v); }
    gfx::Color buttonTitleColor() const { return buttonTitleColor_; }
    void setButtonTitleColor(gfx::Color v) { buttonTitleColor_ = v; }
    gfx::Color buttonTitleShadowColor() const { return buttonTitleShadowColor_; }
    void setButtonTitleShadowColor(gfx::Color v) { buttonTitleShadowColor_ = v; }
    gfx::Color navBarTitleColor() const { return navBarTitleColor_; }
    void setNavBarTitleColor(gfx::Color v) { navBarTitleColor_ = v; }
    gfx::Color navBarTitleShadowColor() const { return navBarTitleShadowColor_; }
    void setNavBarTitleShadowColor(gfx::Color v) { navBarTitleShadowColor_ = v; }
    const gfx::Font::Ptr& navBarTitleFont() const { return navBarTitleFont_; }
    // A missing font keeps the bold system font of 22 points.
    void setNavBarTitleFont(gfx::Font::Ptr v);
    const gfx::Font::Ptr& buttonFont() const { return buttonFont_; }
    void setButtonFont(gfx::Font::Ptr v) { buttonFont_ = std::move(v); }
    const std::shared_ptr<ui::Label>& navBarTitleLabel() const { return navBarTitleLabel_; }
    const std::string& infoText() const { return infoText_; }
    void setInfoText(std::string v) { infoText_ = std::move(v); }
    const gfx::Font::Ptr& infoTextFont() const { return infoTextFont_; }
    void setInfoTextFont(gfx::Font::Ptr v) { infoTextFont_ = std::move(v); }
    gfx::Color infoTextColor() const { return infoTextColor_; }
    void setInfoTextColor(gfx::Color v) { infoTextColor_ = v; }
    gfx::Color infoTextShadowColor() const { return infoTextShadowColor_; }
    void setInfoTextShadowColor(gfx::Color v) { infoTextShadowColor_ = v; }
    gfx::Size infoTextShadowOffset() const { return infoTextShadowOffset_; }
    void setInfoTextShadowOffset(gfx::Size v) { infoTextShadowOffset_ = v; }
    // 0: a column of buttons; anything else: a row.
    int alignment() const { return alignment_; }
    void setAlignment(int v) { alignment_ = v; }
    const gfx::Image::Ptr& seperatorImage() const { return seperatorImage_; }
    void setSeperatorImage(gfx::Image::Ptr v) { seperatorImage_ = std::move(v); }
    bool useDefaultNavBar() const { return useDefaultNavBar_; }
    void setUseDefaultNavBar(bool on) { useDefaultNavBar_ = on; }

    // Lays the buttons out for a preferred size (0 in a side: computed) and returns the size.
    gfx::Size createActions(gfx::Size preferred);
    // Runs the action of the button's tag.
    void actionTriggered(ui::Button* button);
    // Puts a button's title in the widget set's bold large face. The widget set's font manager
    // installs it when the program has one; none otherwise, and titles take the bold system face.
    using TitleFontStyler = std::function<void(ui::Label& label)>;
    static const TitleFontStyler& titleFontStyler();
    static void setTitleFontStyler(TitleFontStyler styler);
    // The buttons made by the last layout, in the actions' order.
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    const std::vector<std::shared_ptr<ui::ImageView>>& separators() const { return separatorViews_; }

    void viewDidLoad() override;
    unsigned supportedInterfaceOrientations() const override;

protected:
    void loadView() override;

private:
    std::vector<PopoverAction::Ptr> actions_;
    std::weak_ptr<PopoverController> popoverController_;
    gfx::Size displaySize_;
    bool useDefaultFont_ = false;
    float buttonPaddingX_ = 0;
    float buttonPaddingY_ = 8;
    float buttonHeight_ = 34;
    float buttonWidth_ = -1;
    gfx::EdgeInsets buttonLabelInset_;
    gfx::Image::Ptr buttonImage_;
    gfx::Image::Ptr buttonImageDown_;
    gfx::Color buttonTitleColor_;
    gfx::Color buttonTitleShadowColor_;
    gfx::Color navBarTitleColor_;
    gfx::Color navBarTitleShadowColor_;
    gfx::Font::Ptr navBarTitleFont_;
    gfx::Font::Ptr buttonFont_;
    std::shared_ptr<ui::Label> navBarTitleLabel_;
    std::string infoText_;
    gfx::Font::Ptr infoTextFont_;
    gfx::Color infoTextColor_;
    gfx::Color infoTextShadowColor_;
    gfx::Size infoTextShadowOffset_{0, 1};
    int alignment_ = 0;
    gfx::Image::Ptr seperatorImage_;
    bool useDefaultNavBar_ = false;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::vector<std::shared_ptr<ui::ImageView>> separatorViews_;
};
