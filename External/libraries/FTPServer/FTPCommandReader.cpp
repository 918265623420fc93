#include "External/libraries/FTPServer/FTPCommandReader.h"

namespace {
constexpr unsigned char kIAC = 255;
constexpr unsigned char kWILL = 251, kDONT = 254;
} // namespace

void FTPCommandReader::feed(std::string_view bytes, std::deque<Line>& lines) {
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        switch (telnet_) {
        case Telnet::Data:
            if (c == kIAC)
                telnet_ = Telnet::Command;
            else
                take(ch, lines);
            break;
        case Telnet::Command:
            if (c == kIAC) {
                take(ch, lines);
                telnet_ = Telnet::Data;
            } else if (c >= kWILL && c <= kDONT) {
                telnet_ = Telnet::Option;
            } else {
                telnet_ = Telnet::Data; // IP, DM, AYT and the rest carry no data
            }
            break;
        case Telnet::Option:
            telnet_ = Telnet::Data;
            break;
        }
    }
}

void FTPCommandReader::take(char c, std::deque<Line>& lines) {
    if (c == '\n') {
        if (!overlong_ && !current_.empty() && current_.back() == '\r') current_.pop_back();
        if (current_.size() > kMaxLineLength) overlong_ = true;
        if (overlong_) current_.clear();
        lines.push_back(Line{overlong_ ? std::string() : std::move(current_), overlong_});
        current_.clear();
        overlong_ = false;
        return;
    }
    if (overlong_) return;
    if (current_.size() > kMaxLineLength) { // one more than the limit: room for the CR
        overlong_ = true;
        current_.clear();
        current_.shrink_to_fit();
        return;
    }
    current_ += c;
}

std::optional<FTPCommand> FTPCommandReader::parse(std::string_view line) {
    if (line.find('\0') != std::string_view::npos) return std::nullopt;
    std::size_t end = 0;
    while (end < line.size() && line[end] != ' ')
        ++end;
    if (end == 0 || end > 4) return std::nullopt;
    FTPCommand command;
    for (std::size_t i = 0; i < end; ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') return std::nullopt;
        command.verb += c;
    }
    if (end < line.size()) {
        command.hasArgument = true;
        command.argument = std::string(line.substr(end + 1));
    }
    return command;
}
