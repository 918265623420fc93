#pragma once
// What the account chooser asks of the lock screen that shows it.

#include "Platform/Foundation/Geometry.h"

class LoginAvatarView;
class LoginView;

class LoginViewDelegate {
public:
    virtual ~LoginViewDelegate() = default;
    // An avatar was released inside.
    virtual void loginViewDidSelectAvatar(LoginAvatarView& avatar) = 0;
    // The cell size of one avatar in the grid.
    virtual fnd::Size avatarSizeForLoginView(LoginView& view) = 0;
};
