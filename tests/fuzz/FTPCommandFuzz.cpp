// libFuzzer target: arbitrary control-connection bytes through every reader a client reaches
// before a file is touched (line assembly and Telnet, command parsing, PORT/EPRT addresses, tree
// paths). Built and run by scripts/fuzz; the normal test build feeds a seeded random corpus
// through the same readers instead.

#include "External/libraries/FTPServer/FTPCommandReader.h"
#include "External/libraries/FTPServer/FTPEndpoint.h"
#include "External/libraries/FTPServer/FTPPathResolver.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FTPCommandReader reader;
    std::deque<FTPCommandReader::Line> lines;
    // Two feeds, so a split anywhere in the input is exercised too.
    std::size_t half = size / 2;
    reader.feed(std::string_view(reinterpret_cast<const char*>(data), half), lines);
    reader.feed(std::string_view(reinterpret_cast<const char*>(data) + half, size - half), lines);
    for (const auto& line : lines) {
        if (line.text.size() > FTPCommandReader::kMaxLineLength) std::abort();
        if (auto command = FTPCommandReader::parse(line.text)) {
            FTPEndpoint::parsePortArgument(command->argument);
            if (auto endpoint = FTPEndpoint::parseExtendedPortArgument(command->argument)) {
                endpoint->hostText();
                endpoint->passiveReplyText();
            }
            if (auto tree = FTPPathResolver::treePath("/a/b", command->argument)) {
                if (tree->empty() || tree->front() != '/' || tree->find("/.") != std::string::npos) std::abort();
            }
        }
    }
    return 0;
}
