#pragma once
// What a list shows when it has nothing to show: a silhouette picture, a bold title, a paragraph
// and, when the screen has a help slide file, a Help button that opens those slides full screen.
// The picture sits above the title (position 0) or left of it in one centred row (position 1).
//
// Its look is set by the screen that makes it and by the theme's appearance records, through the
// styling setters, which keep the Help button in step with the title and the picture.
//
// Main thread only.

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <optional>
#include <string>

class EmptyMessageImageView;
class SpinnerView;

class EmptyMessageView : public ui::View {
    FND_OBJECT()
public:
    // A view with a zero frame, its texts, picture and help file set in that order.
    static std::shared_ptr<EmptyMessageView> emptyMessageWithTitle(std::optional<std::string> title,
                                                                   std::optional<std::string> subTitle,
                                                                   std::optional<std::string> imageName,
                                                                   std::optional<std::string> helpFile);

    explicit EmptyMessageView(gfx::Rect frame = {});
    ~EmptyMessageView() override;

    int imagePosition() const { return imagePosition_; }
    void setImagePosition(int position) { imagePosition_ = position; }
    const std::optional<std::string>& imageName() const { return imageName_; }
    void setImageName(std::optional<std::string> name);
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title);
    const std::optional<std::string>& subTitle() const { return subTitle_; }
    void setSubTitle(std::optional<std::string> subTitle);
    const std::optional<std::string>& helpFile() const { return helpFile_; }
    // A non-empty name makes the Help button, once.
    void setHelpFile(std::optional<std::string> helpFile);
    // The same, then the Help button fades in over 0.5 s when animated.
    void setHelpFile(std::optional<std::string> helpFile, bool animated);
    double yOffset() const { return yOffset_; }
    // Moves the content at once.
    void setYOffset(double offset);
    const gfx::EdgeInsets& titlePadding() const { return titlePadding_; }
    void setTitlePadding(const gfx::EdgeInsets& padding) { titlePadding_ = padding; }
    const gfx::EdgeInsets& subTitlePadding() const { return subTitlePadding_; }
    void setSubTitlePadding(const gfx::EdgeInsets& padding) { subTitlePadding_ = padding; }
    bool spinImage() const { return spinImage_; }
    void setSpinImage(bool spin);

    // The picture's size; (0, 0) without a picture.
    gfx::Size imageSize() const;
    // The picture's top in position 0: the picture and both texts centred as one block.
    double startY() const;
    // Opens the help file's slides full screen.
    void actionHelp();

    // Styling.
    void setTitleColor(gfx::Color color);
    void setTitleFont(gfx::Font::Ptr font);
    void setTitleShadowColor(gfx::Color color);
    void setTitleShadowOffset(gfx::Size offset);
    void setSubTitleColor(gfx::Color color);
    void setSubTitleFont(gfx::Font::Ptr font);
    void setSubTitleShadowColor(gfx::Color color);
    void setSubTitleShadowOffset(gfx::Size offset);
    void setImageColor(gfx::Color color);
    void setImageShadowColor(gfx::Color color);
    void setImageShadowOffset(gfx::Size offset);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& subtitleLabel() const { return subtitleLabel_; }
    const std::shared_ptr<EmptyMessageImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<SpinnerView>& spinnerView() const { return spinnerView_; }
    const std::shared_ptr<ui::Button>& helpButton() const { return helpButton_; }
    const std::shared_ptr<EmptyMessageImageView>& helpButtonBackground() const { return helpButtonBackground_; }

protected:
    void layoutSubviews() override;

private:
    void makeHelpButton();

    int imagePosition_ = 0;
    std::optional<std::string> imageName_;
    std::optional<std::string> title_;
    std::optional<std::string> subTitle_;
    std::optional<std::string> helpFile_;
    double yOffset_ = 0;
    std::shared_ptr<SpinnerView> spinnerView_;
    gfx::EdgeInsets titlePadding_;
    gfx::EdgeInsets subTitlePadding_;
    std::shared_ptr<EmptyMessageImageView> imageView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> subtitleLabel_;
    std::shared_ptr<EmptyMessageImageView> helpButtonBackground_;
    std::shared_ptr<ui::Button> helpButton_;
    bool spinImage_ = false;
};
