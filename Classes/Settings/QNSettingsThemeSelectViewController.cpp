#include "Classes/Settings/QNSettingsThemeSelectViewController.h"

#include "Classes/Info Slides/InfoSlidePageView.h"
#include "Classes/Model/QNSettings.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"

FND_DEFINE_CLASS(QNSettingsThemeSelectViewController, "QNSettingsThemeSelectViewController", ui::ViewController, c) {
    c.factory();
}

QNSettingsThemeSelectViewController::QNSettingsThemeSelectViewController() = default;
QNSettingsThemeSelectViewController::~QNSettingsThemeSelectViewController() = default;

void QNSettingsThemeSelectViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle(fnd::localized("Theme"));
    if (const auto& theme = HXThemeManager::defaultManager().currentTheme())
        view()->setBackgroundColor(theme->colorForConstant("SettingsInfoSlideViewBackgroundColor"));
}

void QNSettingsThemeSelectViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (slideView_) slideView_->removeFromSuperview();
    const bool pad = DeviceType::isiPadUI();
    ui::Rect frame = view()->bounds();
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    if (nav && nav->navigationBar() && nav->navigationBar()->isTranslucent())
        frame = {frame.x(), frame.y() + 44, frame.width(), frame.height() - 44};
    slideView_ = std::make_shared<InfoSlideView>(frame);
    slideView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    slideView_->setDelegate(std::static_pointer_cast<InfoSlideViewDelegate>(
        sharedSelf<QNSettingsThemeSelectViewController>()));
    slideView_->setImageAlignment(0);
    slideView_->setLabelStyle(0);
    slideView_->setTextFont(gfx::Font::systemFont(pad ? 20 : 14));
    slideView_->setHeaderTextFont(gfx::Font::boldSystemFont(pad ? 30 : 22));
    // The titles in the ink of the background they lie on: a light theme's own ink is dark, and
    // its chooser's background (the settings popover's) is not.
    if (const auto& theme = HXThemeManager::defaultManager().currentTheme()) {
        const auto background = theme->colorForConstant("SettingsInfoSlideViewBackgroundColor");
        auto ink = theme->colorForConstant("TextColor");
        if (background) {
            auto lightness = [](const gfx::Color& c) { return 0.2126 * c.red() + 0.7152 * c.green() + 0.0722 * c.blue(); };
            const bool darkBackground = lightness(*background) < 0.5;
            if (!ink || (lightness(*ink) < 0.5) == darkBackground)
                ink = ui::look::color("TextColor", darkBackground ? ui::look::Family::Dark : ui::look::Family::Light);
        }
        if (ink) {
            slideView_->setHeaderTextColor(*ink);
            slideView_->setTextColor(*ink);
        }
        slideView_->setTextShadowColor(gfx::Color::clear());
    }
    const int wanted = pad ? HXThemeBundle::InterfaceTypeiPad : HXThemeBundle::InterfaceTypeiPhone;
    for (const auto& bundle : HXThemeManager::defaultManager().themesForType("ui").value_or(
             std::vector<std::shared_ptr<HXThemeBundle>>{})) {
        bundle->loadInterfaceType();
        if (!(bundle->interfaceType() & wanted)) continue;
        const std::string title = bundle->title().empty() ? std::string("Unknown") : bundle->title();
        slideView_->addPage(InfoSlidePageView::pageWithImage(bundle->previewImage(), "", title, bundle, false));
    }
    view()->addSubview(slideView_);
    updateButton();
    // A stored theme that no slide shows opens the chooser on the first slide, not past the last.
    const int index = currentSettingsThemeIndex();
    slideView_->scrollToIndex(index < int(slideView_->pages().size()) ? index : 0, false);
    updateButton();
}

std::shared_ptr<HXThemeBundle> QNSettingsThemeSelectViewController::themeAtIndex(int index) const {
    if (!slideView_ || index < 0 || index >= int(slideView_->pages().size())) return nullptr;
    auto page = std::dynamic_pointer_cast<InfoSlidePageView>(slideView_->pages()[std::size_t(index)]);
    if (!page) return nullptr;
    if (const auto* bundle = std::any_cast<std::shared_ptr<HXThemeBundle>>(&page->userInfo())) return *bundle;
    return nullptr;
}

int QNSettingsThemeSelectViewController::currentSettingsThemeIndex() const {
    const auto& account = QNSettings::sharedInstance().security()->currentAccount();
    const int count = slideView_ ? int(slideView_->pages().size()) : 0;
    if (!account) return count;
    const std::string& identifier =
        DeviceType::isiPadUI() ? account->iPadUIThemeIdentifier() : account->iPhoneUIThemeIdentifier();
    for (int i = 0; i < count; ++i)
        if (auto bundle = themeAtIndex(i); bundle && bundle->identifier() == identifier) return i;
    return count;
}

void QNSettingsThemeSelectViewController::updateButton() {
    if (!slideView_) return;
    auto item = navigationItem();
    if (slideView_->currentPage() == currentSettingsThemeIndex()) {
        item->setRightBarButtonItem(nullptr, true);
        return;
    }
    if (item->rightBarButtonItem()) return;
    item->setRightBarButtonItem(
        std::make_shared<ui::BarButtonItem>(
            fnd::localized("Select"), ui::BarButtonItemStyle::Done,
            fnd::TargetAction(sharedSelf<QNSettingsThemeSelectViewController>(), "actionSelectedTheme",
                              &QNSettingsThemeSelectViewController::actionSelectedTheme)),
        true);
}

void QNSettingsThemeSelectViewController::infoSlideChangedPage(int) { updateButton(); }

void QNSettingsThemeSelectViewController::actionSelectedTheme() {
    if (!slideView_) return;
    auto bundle = themeAtIndex(slideView_->currentPage());
    if (!bundle) return;
    Relaymark::sharedInstance().registerEvent(fnd::format("changed-theme-%@", bundle->title()));
    auto& settings = QNSettings::sharedInstance();
    if (const auto& account = settings.security()->currentAccount()) {
        if (DeviceType::isiPadUI())
            account->setIPadUIThemeIdentifier(bundle->identifier());
        else
            account->setIPhoneUIThemeIdentifier(bundle->identifier());
    }
    settings.save();
    HXThemeManager::defaultManager().loadTheme(bundle);
}
