#pragma once
// Where the application keeps its files in the sandbox, as the interface code asks for them. The
// folders and their first-use rules are fnd::Sandbox's (applicationLibraryDirectory and its
// neighbours); this category only names them. Paths are absolute, with no trailing "/".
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

    // The status bar's thickness: its frame's height in the portrait orientations, its width in
    // the landscape ones, but at least 20 points (a hidden bar still reserves its place on the
    // screens that lay out under it). Main thread.
    static double statusBarHeight();

    // Forgets the first-use flags and the remembered caches path.
    static void resetForTesting();
};
