#pragma once
// A bare HTTP/1.1 server on 127.0.0.1 at a port the system chooses, for peers whose requests a
// full server library would refuse before any handler sees them (the streaming protocol labels
// plain XML bodies as multipart form data). One connection at a time, each answered by the
// handler and closed.

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

class RawHTTPServer {
public:
    struct Request {
        std::string method;
        std::string target;                         // as sent: path and query, still escaped
        std::map<std::string, std::string> headers; // names in lower case
        std::string body;
    };
    struct Response {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
    };
    using Handler = std::function<Response(const Request&)>;

    // Listening once constructed.
    explicit RawHTTPServer(Handler handler);
    ~RawHTTPServer();
    RawHTTPServer(const RawHTTPServer&) = delete;
    RawHTTPServer& operator=(const RawHTTPServer&) = delete;

    int port() const { return port_; }
    // Stops accepting and waits for the connection being answered.
    void stop();

private:
    void serve();
    void answer(int connection);

    Handler handler_;
    int listener_ = -1;
    int port_ = -1;
    std::thread thread_;
};

} // namespace testsupport
