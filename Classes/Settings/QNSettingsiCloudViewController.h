#pragma once
// Turns the keeping of the vault's accounts and settings in iCloud on and off, and whether shared
// iCloud items go out as links. The switch always shows the stored state: a change waiting for a
// confirmation shows the old state until it is confirmed.
//
// Turning iCloud off moves the current account's iCloud files into its library as
// "Moved - <name>" (the next free "Moved - <name> n" when that is taken), then empties the
// iCloud folder of what is left: items never downloaded (which the owner agreed to lose) and
// folders the move emptied. A file whose move failed stays where it is, so nothing downloaded
// is lost.
//
// Main thread only.

#include "External/libraries/HXUI/Settings/SettingsViewController.h"

#include <memory>
#include <string>

class QNSettingsSecurity;
class SettingsGUIItemList;
class SettingsGUIItemSwitch;

class QNSettingsiCloudViewController : public SettingsViewController {
    FND_OBJECT()
public:
    static constexpr double kDisableDelay = 0.1;
    static constexpr const char* kMovedPrefix = "Moved - ";

    explicit QNSettingsiCloudViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~QNSettingsiCloudViewController() override;

    void loadSections() override;
    SettingsGUISection::Ptr enableSection();
    SettingsGUISection::Ptr directLinksSection();

    void actioniCloudChanged(SettingsGUIItemSwitch* item);
    void enableCloud();
    void confirmDeleteCloudAccounts();
    // YES when every account of the iCloud copy is also local, so iCloud may be turned on at once.
    bool checkLocalAccounts(const QNSettingsSecurity& local, const QNSettingsSecurity& cloud);
    void disableCloudSync();
    void confirmDisableCloudSync();
    void _disableCloudSync();
    // Walks the account's iCloud folder; with `move`, moves every downloaded file out to the
    // library. YES when every file was downloaded.
    bool checkCloudFilesWithMove(bool move);
    void actionDirectLinksWhenSharing(SettingsGUIItemList* item);

    // A name for `name` in `folder` that nothing there uses: the name itself, else "<name> n"
    // (before the extension of a file) with the first free n from 1.
    static std::string freeName(const std::string& folder, const std::string& name, bool isDirectory);
};
