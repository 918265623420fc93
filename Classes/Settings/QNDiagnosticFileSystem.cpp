#include "Classes/Settings/QNDiagnosticFileSystem.h"

#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNSettings.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "Platform/Foundation/FileManager.h"

FND_DEFINE_CLASS(QNDiagnosticFileSystem, "QNDiagnosticFileSystem", fnd::Object, c) {
    c.factory();
}

namespace {

// Every path below the folder, as "/<relative path>", parents before their contents.
fnd::Array listing(const std::string& root) {
    fnd::Array paths;
    if (root.empty()) return paths;
    if (auto walk = fnd::FileManager::enumerator(root))
        while (auto relative = walk->next()) paths.push_back(fnd::Value("/" + *relative));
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
