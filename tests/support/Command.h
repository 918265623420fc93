#pragma once
// Runs an outside program as a test peer (md5sum, getfattr, df, ...) and captures what it prints.

#include <string>

namespace testsupport {

struct CommandResult {
    int status = -1;    // exit status, or -1 when the program could not be run
    std::string output; // standard output
};

CommandResult runCommand(const std::string& commandLine);
// Single-quotes `text` for the shell.
std::string shellQuote(const std::string& text);

} // namespace testsupport
