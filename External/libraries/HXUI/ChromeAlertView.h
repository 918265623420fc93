#pragma once
// The custom alert in the chrome look: a light panel with a soft drop shadow, a gradient title
// over an etched separator, and its buttons as full-width rows stacked along the bottom (or side
// by side when the alignment says so), all painted from the chrome pictures of the application.
// Chosen by the message alerts' theme name "Chrome". Main thread only.

#include "External/libraries/HXUI/CustomAlertView.h"
#include "Platform/UIKit/ImageView.h"

class ChromeAlertView : public CustomAlertView {
    FND_OBJECT()
public:
    static constexpr double kMinimumHeight = 250;
    static constexpr double kStackedButtonHeight = 60;
    static constexpr double kSideBySideButtonHeight = 50;

    ChromeAlertView();
    ChromeAlertView(const std::string& title, const std::string& message,
                    const std::shared_ptr<ui::AlertViewDelegate>& delegate,
                    std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles);
    ChromeAlertView(const std::string& title, const std::string& message,
                    const std::shared_ptr<ui::AlertViewDelegate>& delegate,
                    std::shared_ptr<ui::View> customButtonsView);
    ChromeAlertView(const std::string& title, std::shared_ptr<ui::View> customView,
                    const std::shared_ptr<ui::AlertViewDelegate>& delegate,
                    std::optional<std::string> cancelButtonTitle,
                    std::optional<std::string> otherButtonTitle);

    void showInView(const std::shared_ptr<ui::View>& view) override;
    double heightForWidth(double width) const override;

    double dropShadowSize() const { return dropShadowSize_; }
    double cornerSize() const { return cornerSize_; }
    double headerYPadding() const { return headerYPadding_; }
    const std::shared_ptr<ui::ImageView>& titleSeperator() const { return titleSeperator_; }
    const gfx::Image::Ptr& shadowImage() const { return shadowImage_; }
    void setButtonAlignment(int alignment) { buttonAlignment_ = alignment; }

    // The rounded panel's outline: arcs through the four corners, starting mid left edge.
    static void drawRoundedRect(const gfx::Rect& rect, gfx::Context& context, double radius);

protected:
    void layoutSubviews() override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
    // The chrome pictures, fonts and inks, whatever colours the appearance proxy sets.
    void styleButtons() override;

private:
    void setUpChrome();
    void styleLabels();

    double dropShadowSize_ = 10;
    double cornerSize_ = 8;
    double headerYPadding_ = 20;
    std::shared_ptr<ui::ImageView> titleSeperator_;
    gfx::Image::Ptr shadowImage_;
};
