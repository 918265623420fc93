#pragma once
// A bare FTP client on a raw socket for tests that check commands and replies exactly: it sends
// the lines it is told to and reads whole replies (multi-line ones too). Every wait is bounded
// in real time, so a server that never answers fails the test instead of hanging it.

#include <optional>
#include <string>

namespace testsupport {

struct FTPReply {
    int code = 0;     // 0 when nothing came (closed or timed out)
    std::string text; // all lines of the reply, CRLF-separated, without the last line end
    std::string last; // the text of the last line after "NNN "
};

class FTPTestClient {
public:
    FTPTestClient() = default;
    ~FTPTestClient();
    FTPTestClient(const FTPTestClient&) = delete;
    FTPTestClient& operator=(const FTPTestClient&) = delete;

    // Connects to host:port, leaving from `sourceHost` when given (a second loopback address
    // such as 127.0.0.2 makes a second client address), and reads the greeting.
    FTPReply connect(const std::string& host, int port, const std::string& sourceHost = "");
    void send(const std::string& line);        // adds CRLF
    void sendRaw(const std::string& bytes);    // as is
    FTPReply read(double timeoutSeconds = 10); // the next reply
    FTPReply command(const std::string& line, double timeoutSeconds = 10) {
        send(line);
        return read(timeoutSeconds);
    }
    // On the manual clock: moves fnd::Clock forward in steps of `step` seconds until the next
    // reply is there, so a reply due after a delay on the clock comes; `advanced` tells how far
    // the clock moved before it came. The engine answers what a move brought before the move
    // returns, so no step depends on how soon the server's threads run.
    FTPReply readAdvancingClock(double* advanced = nullptr, double step = 0.05);
    FTPReply commandAdvancingClock(const std::string& line, double* advanced = nullptr) {
        send(line);
        return readAdvancingClock(advanced);
    }
    // Whether the server closed the control connection within the time (pending replies are
    // read and dropped).
    bool waitClosed(double timeoutSeconds = 10);

    // Passive data: sends EPSV and connects to the announced port; returns the socket or -1.
    int openPassive();
    // The data port a PASV reply announces for 127.0.0.1 ("227 ... (127,0,0,1,p1,p2)"), or -1.
    static int loopbackPassivePort(const std::string& reply);
    // Reads a data socket to its end and closes it.
    static std::string readAll(int fd, double timeoutSeconds = 10);
    // Writes all of `bytes` to a data socket and closes it.
    static bool writeAll(int fd, const std::string& bytes);

    int socket() const { return fd_; }
    const std::string& host() const { return host_; }

private:
    int fd_ = -1;
    std::string host_;
    std::string buffer_;
    std::optional<std::string> readLine(double timeoutSeconds);
};

} // namespace testsupport
