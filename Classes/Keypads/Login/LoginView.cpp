#include "Classes/Keypads/Login/LoginView.h"

#include "Classes/Info Slides/BackgroundView.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(LoginView, "LoginView", ui::View, c) {
    c.setter("setBackgroundImagePortrait:", &LoginView::setBackgroundImagePortrait);
    c.setter("setBackgroundImageLandscape:", &LoginView::setBackgroundImageLandscape);
    c.setter("setAvatarPadding:", &LoginView::setAvatarPadding);
}

LoginView::LoginView(gfx::Rect frame, std::shared_ptr<HXThemeBundle> theme, std::weak_ptr<LoginViewDelegate> delegate)
    : View(frame), delegate_(std::move(delegate)), theme_(std::move(theme)) {
    setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    bgImageView_ = std::make_shared<BackgroundView>(bounds());
    bgImageView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    addSubview(bgImageView_);
    setupAccounts();
}

void LoginView::setupAccounts() {
    suppressAvatarLayout_ = false;
    for (const auto& avatar : accountButtons_) avatar->removeFromSuperview();
    accountButtons_.clear();
    const auto& security = QNSettings::sharedInstance().security();
    if (!security) return;

    for (const auto& account : security->loginScreenVisibleAccounts())
        addAvatarView(std::make_shared<LoginAvatarView>(account));

    // One generic avatar per hidden security type, in ascending type order so the chooser looks
    // the same at every lock. Photo-password accounts get their own avatars below; accounts
    // without protection never need one.
    std::vector<std::int32_t> types;
    for (const auto& [key, value] : security->distinctHiddenSecurityTypesEnabled())
        types.push_back(std::int32_t(value.integerValue()));
    std::sort(types.begin(), types.end());
    types.erase(std::unique(types.begin(), types.end()), types.end());
    for (std::int32_t type : types) {
        if (type == QNAccount::SecurityTypePhotoPassword || type == QNAccount::SecurityTypeNone) continue;
        const char* constant = type == QNAccount::SecurityTypePassword ? "genericKeyboardImage" : "genericKeypadImage";
        auto image = theme_ ? theme_->imageForConstant(constant) : nullptr;
        if (!image) continue;
        auto avatar = std::make_shared<LoginAvatarView>(image, std::string());
        avatar->setSecurityType(type);
        addAvatarView(avatar);
    }

    for (const auto& account : security->hiddenAccountsWithSecurityType(QNAccount::SecurityTypePhotoPassword)) {
        gfx::Image::Ptr picture = account->photoPasswordImage();
        if (picture) {
            fnd::Size cell;
            if (auto delegate = delegate_.lock()) cell = delegate->avatarSizeForLoginView(*this);
            const double side = std::min(cell.width, cell.height);
            picture = side > 0 ? cropCenterAndScaleImageToSize(*picture, {side, side}) : nullptr;
        }
        if (!picture && theme_) picture = theme_->imageNamed("avatar-login.png");
        auto avatar = std::make_shared<LoginAvatarView>(picture, std::string());
        avatar->setSecurityType(QNAccount::SecurityTypePhotoPassword);
        avatar->setAccount(account);
        addAvatarView(avatar);
    }
    setNeedsLayout();
}

void LoginView::addAvatarView(const std::shared_ptr<LoginAvatarView>& avatar) {
    // The avatar is its own target: it may be lifted out of the chooser into an entry screen and
    // still report to the delegate, which is all a press needs.
    std::function<void(LoginAvatarView&, fnd::Object*)> pressed = [delegate = delegate_](LoginAvatarView& view,
                                                                                         fnd::Object*) {
        if (auto d = delegate.lock()) d->loginViewDidSelectAvatar(view);
    };
    avatar->addTarget(fnd::TargetAction(avatar, "avatarPressed:", std::move(pressed)), ui::ControlEventTouchUpInside);
    addSubview(avatar);
    accountButtons_.push_back(avatar);
}

void LoginView::showAll() {
    for (const auto& avatar : accountButtons_) avatar->setAlpha(1);
}

void LoginView::showSelectedOnly() {
    for (const auto& avatar : accountButtons_) avatar->setAlpha(avatar->isSelected() ? 1 : 0);
}

void LoginView::setBackgroundImagePortrait(gfx::Image::Ptr image) {
    bgImageView_->setBackgroundImagePortrait(std::move(image));
}

void LoginView::setBackgroundImageLandscape(gfx::Image::Ptr image) {
    bgImageView_->setBackgroundImageLandscape(std::move(image));
}

void LoginView::setAvatarPadding(fnd::Size padding) {
    avatarPadding_ = padding;
    setNeedsLayout();
}

void LoginView::layoutSubviews() {
    View::layoutSubviews();
    if (suppressAvatarLayout_ || accountButtons_.empty()) return;
    auto delegate = delegate_.lock();
    if (!delegate) return;
    const fnd::Size cell = delegate->avatarSizeForLoginView(*this);
    const double w = cell.width, h = cell.height, px = avatarPadding_.width, py = avatarPadding_.height;
    const double W = bounds().width(), H = bounds().height();
    const long n = long(accountButtons_.size());

    // A view narrower than one avatar and its gap still holds one avatar a row, rather than
    // laying out nothing and dividing by a count of zero.
    long perRow = w + px > 0 ? long(W / (w + px)) : n;
    perRow = std::clamp(perRow, 1L, n);
    const long rows = (n + perRow - 1) / perRow;
    const double top = (H - (double(rows) * h + double(rows - 1) * py)) / 2;
    for (long k = 0; k < rows; ++k) {
        const long first = k * perRow;
        const long m = std::min(perRow, n - first);
        const double x0 = std::trunc(std::fabs(W / 2 - (double(m) * w + double(m - 1) * px) / 2));
        for (long j = 0; j < m; ++j)
            accountButtons_[std::size_t(first + j)]->setFrame(
                RectMakeRounded(x0 + double(j) * (w + px), top + double(k) * (h + py), w, h));
    }
}
