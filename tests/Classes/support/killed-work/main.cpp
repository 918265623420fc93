// The vault work that the kill tests kill (SIGKILL) at random points: unpackings, imports, moves
// and renames on the vault of a test's sandbox, made by the calls the file-sharing import and the
// folder screens make. Tests drive it through testsupport::KilledWork.
//
// It reads runs from standard input, one a line: ACTION, ROOT and ICLOUD (the test's data root and
// iCloud root) separated by tabs. Each run is a process of its own, forked from this one before it
// has done anything (a sanitized program spends about a second of CPU starting up, and the kill
// tests make a few hundred runs). It says on descriptor 3, a line each: "ready PID" when the run's
// work begins (the tests time their kills from there, so that they land in the work and not in the
// start-up), "done" when the work is over (the run then ends at once: the jobs it queued may still
// be running, and a kill finds them anywhere), and "exit STATUS" (waitpid's) once the run is gone.
//
// Actions of the import tests: "unzip" (each archive of Documents into "Imports"), "unzip-cloud"
// (into the iCloud folder "Imports"), "import" (each picture and film of Documents into
// "Imports"), "move-imports" (every picture of "Imports" into "Moved"). Of the move tests:
// "move-items" (every item of "Movies" into "Trips"), "rename-folders" (every folder of "Albums"
// renamed "Renamed <name>"), "move-into-cloud" (every item of "Movies" into the iCloud folder
// "Trips").

#include "Classes/Import/FileSystemImport.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/Video.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Sandbox.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

struct Vault {
    std::shared_ptr<FileStore> library;
    std::shared_ptr<FileStore> cache;
    std::shared_ptr<QNFileSystem> fileSystem;
};

std::vector<std::string> namesIn(const std::string& directory) {
    return fnd::FileManager::contentsOfDirectory(directory).value_or(std::vector<std::string>{});
}

std::shared_ptr<MediaFile> itemAt(const std::string& path, const Vault& vault) {
    if (path.ends_with(".mp4")) return std::make_shared<Video>(path, vault.library, vault.cache);
    return std::make_shared<Picture>(path, vault.library, vault.cache);
}

void unzip(const Vault& vault, bool intoCloud) {
    MediaFile::StorePtr store = vault.library;
    if (intoCloud) store = std::make_shared<CloudFileStore>("Media/ACCOUNT1", QNFileSystem::kCloudContainerIdentifier);
    auto imports = Folder::folderWithPath("Imports", store, vault.cache);
    const std::string documents = fnd::Sandbox::documentsDirectory();
    auto importer = std::make_shared<FileSystemImport>();
    for (const auto& name : namesIn(documents))
        if (name.ends_with(".zip")) importer->unpackArchive(documents + "/" + name, imports);
}

void importDocuments(const Vault& vault) {
    auto imports = Folder::folderWithPath("Imports", vault.library, vault.cache);
    const std::string documents = fnd::Sandbox::documentsDirectory();
    for (const auto& name : namesIn(documents)) {
        const std::string path = documents + "/" + name;
        if (name.ends_with(".jpg"))
            Picture::importFile(path, true, imports, vault.library, vault.cache, name, std::nullopt, false);
        else if (Video::isPlayableFile(path))
            Video::importFile(path, true, imports, vault.library, vault.cache, name);
    }
}

void moveImports(const Vault& vault) {
    auto imports = Folder::folderWithPath("Imports", vault.library, vault.cache);
    auto moved = Folder::folderWithPath("Moved", vault.library, vault.cache);
    vault.library->createSubFolder("Moved");
    for (const auto& name : namesIn(vault.library->fsPath() + "/Imports"))
        if (!name.starts_with("."))
            vault.fileSystem->moveFile(std::make_shared<Picture>("Imports/" + name, vault.library, vault.cache),
                                       imports, moved);
}

// The move tests' items in the order of their names, as a grid that never showed them makes them.
void moveMovies(const Vault& vault, bool intoCloud) {
    auto names = namesIn(vault.library->fsPath() + "/Movies");
    std::sort(names.begin(), names.end());
    auto movies = std::make_shared<Folder>("Movies", vault.library, vault.cache);
    MediaFile::StorePtr destination = vault.library;
    if (intoCloud)
        destination = std::make_shared<CloudFileStore>("Media/ACCOUNT1", QNFileSystem::kCloudContainerIdentifier);
    auto trips = Folder::folderWithPath("Trips", destination, vault.cache);
    for (const auto& name : names)
        if (!name.starts_with(".")) vault.fileSystem->moveFile(itemAt("Movies/" + name, vault), movies, trips);
}

void renameAlbums(const Vault& vault) {
    auto names = namesIn(vault.library->fsPath() + "/Albums");
    std::sort(names.begin(), names.end());
    for (const auto& name : names)
        if (!name.starts_with("."))
            std::make_shared<Folder>("Albums/" + name, vault.library, vault.cache)->setRelativePath("Albums/Renamed " + name);
}

void say(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(3, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::_Exit(3);
}

using Work = void (*)(const Vault&);

[[noreturn]] void runWork(Work work, const std::string& root, const std::string& icloud) {
    fnd::Sandbox::configure(root, icloud);
    FileStore::useAsSingleton(false); // the library and the cache are two stores, as in the tests
    Vault vault;
    vault.library = FileStore::create("Media/ACCOUNT1", FileStore::kLibraryLocation, true);
    vault.cache = FileStore::create("Thumbnails/ACCOUNT1", FileStore::kCacheLocation, true);
    vault.fileSystem = std::make_shared<QNFileSystem>(vault.library, vault.cache);
    QNFileSystem::setCurrentAccountFileSystem(vault.fileSystem);
    say("ready " + std::to_string(::getpid()));
    work(vault);
    say("done");
    std::_Exit(0);
}

} // namespace

int main() {
    static const std::map<std::string, Work> works = {
        {"unzip", [](const Vault& v) { unzip(v, false); }},
        {"unzip-cloud", [](const Vault& v) { unzip(v, true); }},
        {"import", importDocuments},
        {"move-imports", moveImports},
        {"move-items", [](const Vault& v) { moveMovies(v, false); }},
        {"move-into-cloud", [](const Vault& v) { moveMovies(v, true); }},
        {"rename-folders", renameAlbums},
    };
    fnd::setLogLevel(fnd::LogLevel::Off);
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto tab = line.find('\t'), second = tab == std::string::npos ? tab : line.find('\t', tab + 1);
        const auto work = second == std::string::npos ? works.end() : works.find(line.substr(0, tab));
        if (work == works.end()) {
            say("exit -1");
            continue;
        }
        // Nothing has run here but the program's start-up: no thread, no open store, so the fork is
        // a process as a fresh start makes it.
        const pid_t run = ::fork();
        if (run == 0) runWork(work->second, line.substr(tab + 1, second - tab - 1), line.substr(second + 1));
        int status = -1;
        if (run > 0) ::waitpid(run, &status, 0);
        say("exit " + std::to_string(status));
    }
    return 0;
}
