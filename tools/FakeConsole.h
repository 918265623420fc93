#pragma once
// The console of a fake server a person runs by hand: standard input read a line at a time, each
// line's command and its first two words handed on, "help" answered with the switches, anything
// unknown pointed at "help". Output is flushed after every line, so a pipe sees answers at once.

#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

namespace fakeconsole {

// Returns at end of input (a closed terminal). `handle` returns false for a command it does not know.
inline void run(std::string_view help,
                const std::function<bool(const std::string& command, const std::string& a,
                                         const std::string& b)>& handle) {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command, a, b;
        words >> command >> a >> b;
        if (command == "help")
            std::cout << help;
        else if (!command.empty() && !handle(command, a, b))
            std::cout << "unknown command; type \"help\"\n";
        std::cout.flush();
    }
}

} // namespace fakeconsole
