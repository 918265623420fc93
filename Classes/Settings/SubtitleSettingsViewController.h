#pragma once
// The look of streamed videos' subtitles: colour, font family and size, each a choice row. A
// choice is written into the subtitle settings at once, saved, and announced with
// kSettingsSubtitleChangedNotification so an open overlay restyles itself.
//
// Opened by class name from a settings row, whose host hands over the settings to edit
// (setSettingsSubtitle:); without them the stand-alone client's own are edited. Fonts that are
// not installed (nor a metric alias of them) are not offered.
//
// Main thread only.

#include "External/libraries/HXUI/Settings/QNSettingsBaseViewController.h"
#include "External/libraries/HXUI/Settings/SettingsListItem.h"

#include <memory>
#include <string>

class SettingsGUIItemList;
class SettingsGUILabelItem;
class SettingsSubtitles;
namespace ui {
class TableViewCell;
}

// Posted (no object) whenever a subtitle choice was saved.
inline constexpr const char* kSettingsSubtitleChangedNotification = "kSettingsSubtitleChangedNotification";

class SubtitleSettingsViewController : public QNSettingsBaseViewController {
    FND_OBJECT()
public:
    explicit SubtitleSettingsViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~SubtitleSettingsViewController() override;

    const std::shared_ptr<SettingsSubtitles>& settingsSubtitle() const { return settingsSubtitle_; }
    void setSettingsSubtitle(std::shared_ptr<SettingsSubtitles> settings) { settingsSubtitle_ = std::move(settings); }

    void setup() override;
    void loadSections() override;

    void actionSubtitleColourChanged(SettingsGUILabelItem* row);
    void actionSubtitleFontChanged(SettingsGUILabelItem* row);
    void actionSubtitleSizeChanged(SettingsGUILabelItem* row);
    // A colour choice's cell shows its swatch.
    static void formatColorCell(ui::TableViewCell& cell, const SettingsListItem::Ptr& item);
    // A font choice's cell shows its title in that font.
    static void formatFontCell(ui::TableViewCell& cell, const SettingsListItem::Ptr& item);

    // The font a family's title is drawn in: the family's first face that is neither bold nor
    // italic, else the default font.
    static gfx::Font::Ptr titleFontForFamily(const std::string& family, double size);

private:
    void changed();

    std::shared_ptr<SettingsSubtitles> settingsSubtitle_;
};
