#include "Classes/Settings/QNDiagnosticFileSystem.h"

#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNSettings.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/FileManagement/FileStore.h"

#include <filesystem>

FND_DEFINE_CLASS(QNDiagnosticFileSystem, "QNDiagnosticFileSystem", fnd::Object, c) {
    c.factory();
}

namespace {

fnd::Array listing(const std::string& root) {
    fnd::Array paths;
    if (root.empty()) return paths;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        paths.push_back(fnd::Value(it->path().string().substr(root.size())));
    return paths;
}

} // namespace

fnd::Value QNDiagnosticFileSystem::data() {
    fnd::Array local, cloud;
    for (const auto& account : QNSettings::sharedInstance().security()->accounts()) {
        const auto& fileSystem = account->fileSystem();
        if (!fileSystem) continue;
        if (auto store = std::dynamic_pointer_cast<FileStore>(fileSystem->libraryFileStore()))
            if (auto paths = listing(store->fsPath()); !paths.empty()) local.push_back(fnd::Value(std::move(paths)));
        if (auto store = fileSystem->cloudFileStore(); store && store->ubiquityContainerURL())
            if (auto paths = listing(store->ubiquityContainerURL()->path()); !paths.empty())
                cloud.push_back(fnd::Value(std::move(paths)));
    }
    fnd::Dictionary root;
    root["localFS"] = fnd::Value(std::move(local));
    root["cloudFS"] = fnd::Value(std::move(cloud));
    return root;
}
