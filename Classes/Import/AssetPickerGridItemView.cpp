#include "Classes/Import/AssetPickerGridItemView.h"

FND_DEFINE_CLASS(AssetPickerGridItemView, "AssetPickerGridItemView", GridItemView, c) {}
