#include "Classes/Import/USBExportView.h"

FND_DEFINE_CLASS(USBExportView, "USBExportView", FolderSelectionHeaderView, c) {}
