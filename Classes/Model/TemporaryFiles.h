#pragma once
// Temporary files that writers stopped part-way leave behind: the archive unpacker's
// ".unzip-<pid>-<n>[-<device tag>][.<extension>]" and the atomic writer's
// ".<name>.tmp-<pid>-<n>-<random>". The start removes them: in this device's own folders those of
// any process that is gone; in the iCloud folder, which the user's other devices share and may be
// writing into at this moment, only this device's and those nobody wrote to for a day.

#include <string>

class TemporaryFiles {
public:
    // The tag an unpacking's temporary names carry: 8 lower-case hexadecimal digits of the device
    // identifier.
    static std::string deviceTag();
    // A temporary file of a process that is gone, judged by its name (this device's folders).
    static bool isLeftover(const std::string& name);
    // Removes the leftovers below a folder of this device's own; how many.
    static int removeLeftoversBelow(const std::string& root);
    // Removes the leftovers below the shared iCloud folder that this device may remove; how many.
    static int removeLeftoversOfSharedFolder(const std::string& root);
};
