#pragma once
// The automatic lock's settings screen: when the open vault locks itself ("High" whenever the
// application is covered, "Medium" when it goes to the background, "Timer" after an idle time)
// and, in timer mode, how long the idle time is. A choice is saved at once and the automatic lock
// re-reads it.
//
// Main thread only.

#include "External/libraries/HXUI/Settings/QNSettingsBaseViewController.h"

#include <optional>
#include <string>

class SettingsGUILabelItem;

class QNSettingsAutoLockViewController : public QNSettingsBaseViewController {
    FND_OBJECT()
public:
    explicit QNSettingsAutoLockViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~QNSettingsAutoLockViewController() override;

    void loadSections() override;
    // The footer under the modes for a lock type; none for a type the screen does not know.
    static std::optional<std::string> typeFooterText(std::int32_t autoLockType);

    void actionTypeChanged(SettingsGUILabelItem* row);
    void actionTimerChanged(SettingsGUILabelItem* row);

private:
    SettingsGUISection::Ptr typeSection();
    SettingsGUISection::Ptr timerSection();
};
