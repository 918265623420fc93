#pragma once
// The account chooser: a full-screen backdrop with one avatar per account shown on the chooser,
// one generic avatar per security type that hidden accounts use (in ascending type order) and one
// avatar per hidden photo-password account, laid out as a grid centred both ways.
//
// Main thread only.

#include "Classes/Keypads/Login/LoginAvatarView.h"
#include "Classes/Keypads/Login/LoginViewDelegate.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <vector>

class BackgroundView;
class HXThemeBundle;

class LoginView : public ui::View {
    FND_OBJECT()
public:
    LoginView(gfx::Rect frame, std::shared_ptr<HXThemeBundle> theme, std::weak_ptr<LoginViewDelegate> delegate);

    // Rebuilds the avatars from the settings' accounts and lets layout place them again.
    void setupAccounts();
    // The avatar reports its release to the delegate; it is added and appended to the list.
    void addAvatarView(const std::shared_ptr<LoginAvatarView>& avatar);

    void showAll();
    void showSelectedOnly();

    // Appearance setters.
    void setBackgroundImagePortrait(gfx::Image::Ptr image);
    void setBackgroundImageLandscape(gfx::Image::Ptr image);
    void setAvatarPadding(fnd::Size padding);

    const std::vector<std::shared_ptr<LoginAvatarView>>& accountButtons() const { return accountButtons_; }
    fnd::Size avatarPadding() const { return avatarPadding_; }
    const std::shared_ptr<BackgroundView>& bgImageView() const { return bgImageView_; }
    bool suppressAvatarLayout() const { return suppressAvatarLayout_; }
    void setSuppressAvatarLayout(bool suppress) { suppressAvatarLayout_ = suppress; }
    const std::shared_ptr<HXThemeBundle>& theme() const { return theme_; }

protected:
    void layoutSubviews() override;

private:
    std::vector<std::shared_ptr<LoginAvatarView>> accountButtons_;
    fnd::Size avatarPadding_{10, 10};
    std::shared_ptr<BackgroundView> bgImageView_;
    std::weak_ptr<LoginViewDelegate> delegate_;
    bool suppressAvatarLayout_ = false;
    std::shared_ptr<HXThemeBundle> theme_;
};
