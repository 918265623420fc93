#pragma once
// Directory listings in the forms clients parse: LIST as `ls -l` lines, NLST as bare names, and
// the machine facts of MLSD/MLST (type, size, modify, perm, unique). Times are UTC. Owner and
// group are always "ftp": the device's user names are none of the client's business.
// Only regular files and directories are listed; hidden names, links and special files are not.

#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

class FTPListing {
public:
    struct Entry {
        std::string name;
        struct stat status {};
    };

    // The visible entries of an open directory, sorted by name. At most `limit` entries.
    static std::vector<Entry> read(int directoryFd, std::size_t limit = 1'000'000);
    static bool isListable(const Entry& entry);

    // One `ls -l` line without line end; `nowUnix` decides between the time and the year.
    static std::string longLine(const Entry& entry, double nowUnix);
    // "type=file;size=12;modify=20240102030405;perm=adfrw;unique=803u1a2;" (no name).
    // `writable` adds the rights to change the entry.
    static std::string facts(const Entry& entry, bool writable);
    // YYYYMMDDHHMMSS in UTC, as MDTM and the modify fact give it.
    static std::string timeval(double unixSeconds);
};
