#pragma once
// The two choice rows of the Welcome and Enable iCloud pages: a label, the page's action, and an
// icon of the wizard's theme at the right that changes with the choice.

#include "Classes/Settings/Setup/SetupViewController.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemDescription.h"

#include <memory>
#include <string>

namespace setupchoice {

inline std::shared_ptr<SettingsGUIItemDescription> make(const std::string& label, gfx::Image::Ptr icon,
                                                        fnd::TargetAction action) {
    auto row = std::make_shared<SettingsGUIItemDescription>(label);
    row->setSelectAction(std::move(action));
    row->setIconImage(std::move(icon));
    row->setIconContentMode(int(ui::ViewContentMode::Right));
    row->setIconSize({36, 32});
    return row;
}

// Marks `chosen` with its selected icon, gives `other` its not-selected icon and enables Next.
inline void choose(SetupViewController& page, SettingsGUIItemDescription& chosen, gfx::Image::Ptr chosenIcon,
                   SettingsGUIItemDescription& other, gfx::Image::Ptr otherIcon) {
    chosen.setIconImage(std::move(chosenIcon));
    other.setIconImage(std::move(otherIcon));
    chosen.setIsSelected(true);
    other.setIsSelected(false);
    chosen.updateCell();
    other.updateCell();
    if (auto next = page.nextButton()) next->setEnabled(true);
}

} // namespace setupchoice
