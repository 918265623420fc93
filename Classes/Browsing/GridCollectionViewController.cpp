#include "Classes/Browsing/GridCollectionViewController.h"

#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"

FND_DEFINE_CLASS(GridCollectionViewController, "GridCollectionViewController", CollectionViewController, c) {
    (void)c;
}

fnd::Size GridCollectionViewController::itemSize() const {
    const auto& theme = HXThemeManager::defaultManager().currentTheme();
    if (theme && theme->hasConstant("GridPhotoCellSize")) return theme->sizeForConstant("GridPhotoCellSize");
    return CollectionViewController::itemSize();
}
