#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"

#include "Platform/Foundation/Sandbox.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/ViewController.h"

#include <algorithm>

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

double ApplicationCategories::statusBarHeight() {
    constexpr double kMinimum = 20;
    const auto& app = ui::Application::sharedApplication();
    const auto frame = app.statusBarFrame();
    const double thickness = ui::isLandscape(app.statusBarOrientation()) ? frame.width() : frame.height();
    return std::max(kMinimum, thickness);
}

void ApplicationCategories::resetForTesting() {
    fnd::Sandbox::forgetApplicationDirectoriesForTesting();
}
