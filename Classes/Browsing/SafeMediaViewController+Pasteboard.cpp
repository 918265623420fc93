// Copying items of the vault folder screen to the pasteboard and pasting them into it.

#include "Classes/Browsing/SafeMediaViewController.h"

void SafeMediaViewController::pasteboardPasteItems() {}
