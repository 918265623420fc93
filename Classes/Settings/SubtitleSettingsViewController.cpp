#include "Classes/Settings/SubtitleSettingsViewController.h"

#include "External/Pellomar/PellomarData/Settings.h"
#include "External/Pellomar/PellomarData/SettingsSubtitles.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemList.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/FontFamilies.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/TableViewCell.h"

FND_DEFINE_CLASS(SubtitleSettingsViewController, "SubtitleSettingsViewController", QNSettingsBaseViewController, c) {
    c.factory();
    c.setter("setSettingsSubtitle:", &SubtitleSettingsViewController::setSettingsSubtitle);
}

namespace {

constexpr std::pair<const char*, const char*> kColours[] = {
    {"Yellow", "fde465"}, {"Red", "ff0000"},        {"Orange", "ff8400"}, {"Green", "84ff00"}, {"Blue", "3f68ec"},
    {"Light Blue", "009cff"}, {"Purple", "9c00ff"}, {"White", "ffffff"},  {"Gray", "7f7f7f"},  {"Black", "000000"}};
constexpr std::pair<const char*, std::int32_t> kSizes[] = {{"Small", 1}, {"Medium", 0}, {"Large", 2}, {"Extra Large", 3}};
constexpr std::int32_t kFontCount = 14;
constexpr double kFontTitleSize = 18;

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

SettingsListItem::Ptr chosen(SettingsGUILabelItem* row) {
    auto* list = dynamic_cast<SettingsGUIItemList*>(row);
    return list ? list->selectedItem() : nullptr;
}

} // namespace

SubtitleSettingsViewController::SubtitleSettingsViewController(ui::TableViewStyle style)
    : QNSettingsBaseViewController(style) {}

SubtitleSettingsViewController::~SubtitleSettingsViewController() = default;

void SubtitleSettingsViewController::setup() {
    QNSettingsBaseViewController::setup();
    if (!settingsSubtitle_)
        // The stand-alone client's own, which live as long as the process.
        settingsSubtitle_ = std::shared_ptr<SettingsSubtitles>(std::shared_ptr<void>(), &Settings::sharedInstance().subtitles());
}

gfx::Font::Ptr SubtitleSettingsViewController::titleFontForFamily(const std::string& family, double size) {
    for (const auto& name : gfx::fontNamesForFamilyName(family))
        if (!contains(name, "Bold") && !contains(name, "Italic"))
            if (auto font = gfx::Font::named(gfx::presentFamily(family), size)) return font;
    return gfx::Font::systemFont(size);
}

void SubtitleSettingsViewController::loadSections() {
    QNSettingsBaseViewController::loadSections();
    if (!settingsSubtitle_) {
        setSections({});
        return;
    }
    auto self = sharedSelf<SubtitleSettingsViewController>();
    auto section = std::make_shared<SettingsGUISection>();

    SettingsGUIItemList::Items colours;
    for (const auto& [title, hex] : kColours) colours.push_back(SettingsListItem::itemWithTitle(title, hex));
    auto colour = std::make_shared<SettingsGUIItemList>("Color", std::move(colours));
    // A stored colour that is none of the choices marks none.
    colour->setSelectedKeyStr(settingsSubtitle_->colour().value_or(""));
    colour->setItemFormatCell(&SubtitleSettingsViewController::formatColorCell);
    colour->setItemChanged(fnd::TargetAction(self, "actionSubtitleColourChanged:",
                                             &SubtitleSettingsViewController::actionSubtitleColourChanged));
    section->addItem(colour);

    SettingsGUIItemList::Items fonts;
    for (std::int32_t index = 0; index < kFontCount; ++index) {
        const std::string family = SettingsSubtitles::subtitleFontFamilyForFont(index);
        if (gfx::presentFamily(family).empty()) continue;
        auto item = SettingsListItem::itemWithTitle(family, index);
        item->setFont(titleFontForFamily(family, kFontTitleSize));
        fonts.push_back(std::move(item));
    }
    auto font = std::make_shared<SettingsGUIItemList>("Font", std::move(fonts));
    font->setSelectedKey(settingsSubtitle_->font());
    font->setItemFormatCell(&SubtitleSettingsViewController::formatFontCell);
    font->setItemChanged(
        fnd::TargetAction(self, "actionSubtitleFontChanged:", &SubtitleSettingsViewController::actionSubtitleFontChanged));
    section->addItem(font);

    SettingsGUIItemList::Items sizes;
    for (const auto& [title, code] : kSizes) sizes.push_back(SettingsListItem::itemWithTitle(title, code));
    auto size = std::make_shared<SettingsGUIItemList>("SubtitleSize", std::move(sizes));
    size->setSelectedKey(settingsSubtitle_->size());
    size->setItemChanged(
        fnd::TargetAction(self, "actionSubtitleSizeChanged:", &SubtitleSettingsViewController::actionSubtitleSizeChanged));
    section->addItem(size);

    setSections({section});
}

void SubtitleSettingsViewController::formatColorCell(ui::TableViewCell& cell, const SettingsListItem::Ptr& item) {
    if (!item || !item->keyStr()) return;
    auto swatch = cell.imageView();
    swatch->setBackgroundColor(colorWithHexString(*item->keyStr()).value_or(gfx::Color::clear()));
    swatch->setImage(gfx::Image::named("settings-colour-border.png"));
}

void SubtitleSettingsViewController::formatFontCell(ui::TableViewCell& cell, const SettingsListItem::Ptr& item) {
    if (item && item->font()) cell.textLabel()->setFont(item->font());
}

void SubtitleSettingsViewController::actionSubtitleColourChanged(SettingsGUILabelItem* row) {
    auto item = chosen(row);
    if (!item || !item->keyStr() || !settingsSubtitle_) return;
    settingsSubtitle_->setColour(*item->keyStr());
    changed();
}

void SubtitleSettingsViewController::actionSubtitleFontChanged(SettingsGUILabelItem* row) {
    auto item = chosen(row);
    if (!item || !settingsSubtitle_) return;
    settingsSubtitle_->setFont(item->key());
    changed();
}

void SubtitleSettingsViewController::actionSubtitleSizeChanged(SettingsGUILabelItem* row) {
    auto item = chosen(row);
    if (!item || !settingsSubtitle_) return;
    settingsSubtitle_->setSize(item->key());
    changed();
}

void SubtitleSettingsViewController::changed() {
    settingsSubtitle_->save();
    fnd::NotificationCenter::defaultCenter().post(kSettingsSubtitleChangedNotification, nullptr);
}
