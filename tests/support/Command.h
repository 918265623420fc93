#pragma once
// Runs an outside program as a test peer (md5sum, getfattr, df, ...) and captures what it prints.

#include <string>

#include <unistd.h>

namespace testsupport {

struct CommandResult {
    int status = -1;    // exit status, or -1 when the program could not be run
    std::string output; // standard output
};

CommandResult runCommand(const std::string& commandLine);
// Single-quotes `text` for the shell.
std::string shellQuote(const std::string& text);
// The interpreter for the tests' Python helpers: the system's own where there is one, since a version
// manager's shim first on PATH takes over a second to start each script (pyenv's: 1.7 s).
inline const char* python3() { return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

} // namespace testsupport
