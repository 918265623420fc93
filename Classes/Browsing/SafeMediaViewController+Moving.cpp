// Moving and deleting items of the vault folder screen.

#include "Classes/Browsing/SafeMediaViewController.h"

void SafeMediaViewController::actionMove(const std::shared_ptr<fnd::Object>&) {}

void SafeMediaViewController::actionMoveFromLongPress(const std::shared_ptr<HXActionSheetItem>&) {}

void SafeMediaViewController::confirmDeleteSingleFile(const std::shared_ptr<HXActionSheetItem>&) {}

void SafeMediaViewController::actionDeleteMultiple() {}
