// Sharing items of the vault folder screen.

#include "Classes/Browsing/SafeMediaViewController.h"

void SafeMediaViewController::actionShareFromMultiSelect(const std::shared_ptr<fnd::Object>&) {}

void SafeMediaViewController::actionShareFromLongPress(const std::shared_ptr<HXActionSheetItem>&) {}
