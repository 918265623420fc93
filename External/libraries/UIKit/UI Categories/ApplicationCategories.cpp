#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"

#include "Platform/Foundation/Sandbox.h"

std::string ApplicationCategories::documentsDirectory() {
    return fnd::Sandbox::documentsDirectory();
}

std::string ApplicationCategories::oldLibraryDirectory() {
    return documentsDirectory();
}

std::string ApplicationCategories::libraryDirectory() {
    return fnd::Sandbox::applicationLibraryDirectory();
}

std::string ApplicationCategories::cacheDirectory() {
    return fnd::Sandbox::applicationCachesDirectory();
}

std::string ApplicationCategories::privateDocumentsDirectory() {
    return fnd::Sandbox::applicationPrivateDocumentsDirectory();
}

void ApplicationCategories::resetForTesting() {
    fnd::Sandbox::forgetApplicationDirectoriesForTesting();
}
