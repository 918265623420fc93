#pragma once
// The footer of the iPad side bar: the settings button at the right and the current account's
// avatar (tapping it locks the vault) at the left, over a background picture.
//
// Main thread only.

#include "Classes/Browsing/ToolbarStatusView.h"
#include "Classes/Keypads/iPad/KeypadChromeAccountItemView.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/ImageView.h"

#include <memory>

class SidebarSettingsView : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kHeight = 60;
    static constexpr double kAvatarSide = 48;

    explicit SidebarSettingsView(gfx::Rect frame = {});
    ~SidebarSettingsView() override;

    // The current account's picture, else the picture of its kind of lock.
    void updateAccountImage();
    bool showSettings() const { return showSettings_; }
    void setShowSettings(bool show);
    bool showAccount() const { return showAccount_; }
    void setShowAccount(bool show);
    gfx::Size sizeThatFits(gfx::Size size) const override { return {size.width, kHeight}; }

    // Theme setters.
    void setBackgroundImage(gfx::Image::Ptr image) { backgroundView_->setImage(std::move(image)); }
    void setIconImage(gfx::Image::Ptr image);
    void setSettingsButtonPadding(gfx::EdgeInsets padding);
    void setAccountLoginPadding(gfx::EdgeInsets padding);

    const std::shared_ptr<ui::Button>& settingsButton() const { return settingsButton_; }
    const std::shared_ptr<ui::Button>& accountButton() const { return accountButton_; }
    const std::shared_ptr<KeypadChromeAccountItemView>& accountImage() const { return accountImage_; }
    // The progress line of imports, downloads, conversions and uploads.
    const std::shared_ptr<ToolbarStatusView>& statusView() const { return statusView_; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::shared_ptr<ui::Button> settingsButton_;
    std::shared_ptr<ui::Button> accountButton_;
    std::shared_ptr<KeypadChromeAccountItemView> accountImage_;
    std::shared_ptr<ToolbarStatusView> statusView_;
    bool showAccount_ = true;
    bool showSettings_ = true;
    gfx::EdgeInsets settingsButtonPadding_{0, -15, 0, 0};
    gfx::EdgeInsets accountLoginPadding_{0, 13, 0, 0};
};
