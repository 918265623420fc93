#include "Classes/Browsing/PhotoLibraryImport.h"

#include "Classes/LayeredNavigationController/ScreenOpener.h"

std::shared_ptr<PhotoLibraryImport> PhotoLibraryImport::shared() {
    auto opener = ScreenOpener::shared();
    return opener ? opener->photoLibraryImport() : nullptr;
}
