#include "Classes/Frame/iPad/SidebarSettingsView.h"

#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNAccountImage.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/NotificationCenter.h"

FND_DEFINE_CLASS(SidebarSettingsView, "SidebarSettingsView", ui::View, c) {
    c.factory();
    c.setter("setBackgroundImage:", &SidebarSettingsView::setBackgroundImage);
    c.setter("setIconImage:", &SidebarSettingsView::setIconImage);
    c.setter("setSettingsButtonPadding:", &SidebarSettingsView::setSettingsButtonPadding);
    c.setter("setAccountLoginPadding:", &SidebarSettingsView::setAccountLoginPadding);
}

SidebarSettingsView::SidebarSettingsView(gfx::Rect frame)
    : ui::View(frame), backgroundView_(std::make_shared<ui::ImageView>()),
      settingsButton_(ui::Button::buttonWithType(ui::ButtonType::Custom)),
      accountButton_(ui::Button::buttonWithType(ui::ButtonType::Custom)),
      accountImage_(std::make_shared<KeypadChromeAccountItemView>()),
      statusView_(std::make_shared<ToolbarStatusView>(gfx::Rect())) {
    addSubview(backgroundView_);
    addSubview(settingsButton_);
    addSubview(accountImage_);
    addSubview(accountButton_);
    addSubview(statusView_);
    fnd::NotificationCenter::defaultCenter().addObserver(this, QNSettings::kQNSettingsAccountUpdated, nullptr,
                                                         [this](const fnd::Notification&) { updateAccountImage(); });
}

SidebarSettingsView::~SidebarSettingsView() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

void SidebarSettingsView::setIconImage(gfx::Image::Ptr image) {
    settingsButton_->setImage(std::move(image), ui::ControlStateNormal);
    setNeedsLayout();
}

void SidebarSettingsView::setSettingsButtonPadding(gfx::EdgeInsets padding) {
    settingsButtonPadding_ = padding;
    setNeedsLayout();
}

void SidebarSettingsView::setAccountLoginPadding(gfx::EdgeInsets padding) {
    accountLoginPadding_ = padding;
    setNeedsLayout();
}

void SidebarSettingsView::setShowSettings(bool show) {
    showSettings_ = show;
    settingsButton_->setHidden(!show);
}

void SidebarSettingsView::setShowAccount(bool show) {
    showAccount_ = show;
    accountButton_->setHidden(!show);
    accountImage_->setHidden(!show);
}

void SidebarSettingsView::updateAccountImage() {
    auto& settings = QNSettings::sharedInstance();
    auto account = settings.security() ? settings.security()->currentAccount() : nullptr;
    gfx::Image::Ptr image;
    if (account && account->showOnAccountSelection())
        if (auto login = account->loginImage()) image = login->image();
    if (!image && account) {
        const auto& theme = HXThemeManager::defaultManager().currentTheme();
        auto themed = [&theme](const char* name) { return theme ? theme->imageNamed(name) : gfx::Image::named(name); };
        switch (account->securityType()) {
        case QNAccount::SecurityTypePassword:
            image = themed("avatar-keyboard.png");
            break;
        case QNAccount::SecurityTypePhotoPassword:
            image = account->photoPasswordImage();
            break;
        default:
            image = themed("avatar-keypad.png");
            break;
        }
    }
    accountImage_->setImage(image);
    accountImage_->setNeedsDisplay();
}

void SidebarSettingsView::layoutSubviews() {
    const gfx::Rect b = bounds();
    backgroundView_->setFrame(b);
    gfx::Size icon;
    if (auto image = settingsButton_->imageForState(ui::ControlStateNormal)) icon = image->size();
    settingsButton_->setFrame(gfx::Rect(b.width() - icon.width + settingsButtonPadding_.left, 2, icon.width, b.height()));
    accountImage_->setFrame(gfx::Rect(accountLoginPadding_.left, b.height() / 2 - kAvatarSide / 2, kAvatarSide, kAvatarSide));
    accountButton_->setFrame(accountImage_->frame());
}
