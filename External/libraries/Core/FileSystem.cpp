#include "External/libraries/Core/FileSystem.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Sandbox.h"

FileSystem::FileSystem() {
    if (auto volume = fnd::FileManager::attributesOfFileSystem(fnd::Sandbox::documentsDirectory())) {
        availableBytes_ = volume->freeBytes;
        totalBytes_ = volume->totalBytes;
    }
}
