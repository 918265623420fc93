#pragma once
// Where the application keeps its files in the sandbox (fnd::Sandbox). Paths are absolute, with
// no trailing "/".
//
// The library, caches and private documents folders are made on the first call in the process
// (one flag each, set before the check); later calls neither check nor create. A folder that
// cannot be made is fatal (an assertion with the reason "Error creating library directory" or
// "Error creating private documents directory"): nothing the vault stores would have a place.
// Thread-safe.

#include <string>

class ApplicationCategories {
public:
    // The file-sharing folder.
    static std::string documentsDirectory();
    // Where older versions kept their data: the Documents folder.
    static std::string oldLibraryDirectory();
    // "<Library>/<bundle identifier>", made without intermediate folders.
    static std::string libraryDirectory();
    // "<Caches>/<bundle identifier>", made with intermediate folders; remembered for the process.
    static std::string cacheDirectory();
    // "<libraryDirectory>/Private Documents", made without intermediate folders.
    static std::string privateDocumentsDirectory();

    // Forgets the first-use flags and the remembered caches path.
    static void resetForTesting();
};
