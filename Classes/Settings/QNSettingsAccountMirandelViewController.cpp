#include "Classes/Settings/QNSettingsAccountMirandelViewController.h"

#include "Classes/Model/QNSettings.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemImage.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemList.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSwitch.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UIKit/NavigationController.h"

FND_DEFINE_CLASS(QNSettingsAccountMirandelViewController, "QNSettingsAccountMirandelViewController",
                 QNSettingsBaseViewController, c) {
    c.factory();
}

namespace {

QNSettingsSecurity& security() { return *QNSettings::sharedInstance().security(); }

} // namespace

QNSettingsAccountMirandelViewController::QNSettingsAccountMirandelViewController(ui::TableViewStyle style)
    : QNSettingsBaseViewController(style) {}

QNSettingsAccountMirandelViewController::~QNSettingsAccountMirandelViewController() = default;

void QNSettingsAccountMirandelViewController::loadSections() {
    QNSettingsBaseViewController::loadSections();
    auto self = sharedSelf<QNSettingsAccountMirandelViewController>();
    const auto decoy = security().mirandelAccount();
    Sections sections;

    auto header = std::make_shared<SettingsGUISection>();
    auto logo = std::make_shared<SettingsGUIItemImage>(gfx::Image::named("mirandel-logo"));
    logo->setImageContentMode(int(DeviceType::isiPadUI() ? ui::ViewContentMode::Center
                                                         : ui::ViewContentMode::ScaleAspectFit));
    header->addItem(logo);
    sections.push_back(header);

    auto enabled = std::make_shared<SettingsGUISection>();
    auto toggle = std::make_shared<SettingsGUIItemSwitch>("Enabled", decoy != nullptr);
    toggle->setItemChanged(fnd::TargetAction(self, "actionEnabledToggled:",
                                             &QNSettingsAccountMirandelViewController::actionEnabledToggled));
    enabled->addItem(toggle);
    sections.push_back(enabled);

    thresholdSection_.reset();
    if (decoy) {
        SettingsGUIItemList::Items choices;
        for (int count = 1; count <= kMaximumThreshold; ++count)
            choices.push_back(SettingsListItem::itemWithTitle(std::to_string(count), std::int32_t(count)));
        auto threshold = std::make_shared<SettingsGUIItemList>("Invalid PIN Attempts", std::move(choices));
        threshold->setSelectedKey(decoy->dummyInvalidLoginCount());
        const std::string footer = footerTextForInvalidLogin();
        threshold->setFooterText(footer);
        threshold->setItemChanged(fnd::TargetAction(
            self, "actionAccountDummyChanged:", &QNSettingsAccountMirandelViewController::actionAccountDummyChanged));
        thresholdSection_ = std::make_shared<SettingsGUISection>();
        thresholdSection_->addItem(threshold);
        thresholdSection_->setFooter(footer);
        sections.push_back(thresholdSection_);
    }

    auto info = std::make_shared<SettingsGUISection>();
    info->setFooter("MirandelInfoMessage");
    sections.push_back(info);
    setSections(std::move(sections));
}

void QNSettingsAccountMirandelViewController::actionEnabledToggled(SettingsGUIItemSwitch*) {
    auto& section = security();
    if (auto decoy = section.mirandelAccount()) {
        Relaymark::sharedInstance().registerEvent("mirandel-disabled");
        section.deleteAccount(decoy);
    } else {
        Relaymark::sharedInstance().registerEvent("mirandel-enabled");
        auto account = std::make_shared<QNAccount>();
        account->setAccountType(QNAccount::AccountTypeMirandel);
        account->setDummyInvalidLoginCount(kDefaultThreshold);
        account->setName(kMirandelName);
        account->setPinEnabled(false);
        account->setStreamingEnabled(false);
        section.addAccount(account);
    }
    QNSettings::sharedInstance().save();
    reloadSections();
}

void QNSettingsAccountMirandelViewController::actionAccountDummyChanged(SettingsGUIItemList* item) {
    auto decoy = security().mirandelAccount();
    if (!item || !decoy) return;
    const auto chosen = item->selectedItem();
    if (!chosen) return;
    decoy->setDummyInvalidLoginCount(chosen->key());
    const std::string footer = footerTextForInvalidLogin();
    item->setFooterText(footer);
    if (thresholdSection_) thresholdSection_->setFooter(footer);
    if (isViewLoaded()) tableView()->reloadData();
    QNSettings::sharedInstance().save();
}

std::string QNSettingsAccountMirandelViewController::footerTextForInvalidLogin() const {
    const std::string help = fnd::localized("AutoLoginHelpMessage");
    const auto decoy = security().mirandelAccount();
    const int maximum = security().maxLoginAttempts();
    if (!decoy || maximum <= 0 || maximum >= decoy->dummyInvalidLoginCount()) return help;
    const std::string warning = fnd::format(
        "WARNING: 'Maximum Login Attempts' is currently set to %i which will mean the app will be closed before "
        "Mirandel\u2122 will be triggered.\n",
        maximum);
    return fnd::format("%@\n\n%@", help, warning);
}

unsigned QNSettingsAccountMirandelViewController::supportedInterfaceOrientations() const {
    auto nav = navigationController();
    if (nav && nav->presentingViewController() &&
        nav->modalPresentationStyle() == ui::ModalPresentationStyle::FormSheet)
        return ui::InterfaceOrientationMaskAll;
    return ui::InterfaceOrientationMaskPortrait;
}

std::optional<bool>
QNSettingsAccountMirandelViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const {
    return (supportedInterfaceOrientations() & (1u << unsigned(o))) != 0;
}
