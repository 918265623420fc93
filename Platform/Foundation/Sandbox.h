#pragma once
// The device's sandbox on this machine: one data root holds what the phone keeps apart — the
// application's Documents/, Library/ (with Caches/ and Preferences/) and tmp/ — plus the folders
// that stand in for services of the phone: the simulated iCloud root (which two simulated devices
// may share), the photo library and the outbox of mails and posts.
//
// The application configures it once at start from --home and --icloud; tests configure it on a
// fresh directory. Reading a path before configure() configures the default root.
// Thread-safe.

#include <string>

namespace fnd {

class Sandbox {
public:
    // Uses `root` as the data root and `icloudRoot` as the iCloud root (empty: <root>/iCloud), and
    // creates every folder of the layout that is missing; the data root is made the owner's alone
    // (mode 0700), as the vault and the account codes live there. Returns false when a folder cannot be
    // made; the paths are set either way.
    static bool configure(const std::string& root, const std::string& icloudRoot = {});
    // $XDG_DATA_HOME/tamblor, else ~/.local/share/tamblor.
    static std::string defaultRoot();

    static std::string root();
    static std::string documentsDirectory();    // <root>/Documents, the file-sharing folder
    static std::string libraryDirectory();      // <root>/Library
    static std::string cachesDirectory();       // <root>/Library/Caches
    static std::string preferencesDirectory();  // <root>/Library/Preferences
    static std::string tmpDirectory();          // <root>/tmp
    static std::string icloudRoot();            // --icloud, else <root>/iCloud
    static std::string photoLibraryDirectory(); // <root>/PhotoLibrary: one subfolder per album
    static std::string outboxDirectory();       // <root>/Outbox: mails and posts the app "sends"

    // The application's own folders inside the library and caches folders, named after the bundle
    // identifier ("%@/%@"). Each is made on its first call in the process (the flag is set before
    // the check, so a failure is not retried); a folder that cannot be made is fatal, an assertion
    // with the reason "Error creating library directory" (or "... private documents directory"), as
    // nothing the vault stores would have a place.
    static std::string applicationLibraryDirectory(); // <Library>/<bundle identifier>, no parents made
    static std::string applicationCachesDirectory();  // <Caches>/<bundle identifier>, remembered
    static std::string applicationPrivateDocumentsDirectory(); // <applicationLibrary>/Private Documents
    // Forgets the first-use flags and the remembered caches path.
    static void forgetApplicationDirectoriesForTesting();
};

} // namespace fnd
