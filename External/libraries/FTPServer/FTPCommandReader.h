#pragma once
// Turns the bytes of a control connection into command lines and commands. The control
// connection is a Telnet stream: option negotiation and the interrupt sequence that clients send
// before ABOR are dropped, a doubled 0xFF is one data byte. Lines end with CRLF or a bare LF.
// A line longer than kMaxLineLength is not kept: it comes out once, marked overlong, and its
// bytes are dropped up to its end, so a client cannot make the reader hold more than that.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

struct FTPCommand {
    std::string verb;     // upper-cased letters
    std::string argument; // everything after the first space, as sent
    bool hasArgument = false;
};

class FTPCommandReader {
public:
    static constexpr std::size_t kMaxLineLength = 4096;

    struct Line {
        std::string text; // without the line end
        bool overlong = false;
    };

    // Appends the lines that `bytes` completes to `lines`.
    void feed(std::string_view bytes, std::deque<Line>& lines);

    // A command from one line: a verb of 1 to 4 ASCII letters, then nothing or a space and the
    // argument. None for an empty line, any other verb, or a line holding a NUL byte.
    static std::optional<FTPCommand> parse(std::string_view line);

private:
    enum class Telnet { Data, Command, Option };
    void take(char c, std::deque<Line>& lines);

    Telnet telnet_ = Telnet::Data;
    std::string current_;
    bool overlong_ = false;
};
