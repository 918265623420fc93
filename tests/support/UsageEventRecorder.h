#pragma once
// The messaging service on 127.0.0.1 for tests of screens that report usage events: it answers
// every request as the service does and records the name of each event ("/app/event/<name>/...").

#include "support/HTTPTestServer.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class UsageEventRecorder {
public:
    UsageEventRecorder() {
        auto record = [this](const httplib::Request& request, httplib::Response& response) {
            const std::string marker = "/app/event/";
            if (auto at = request.path.find(marker); at != std::string::npos) {
                std::string rest = request.path.substr(at + marker.size());
                std::lock_guard lock(mutex_);
                events_.push_back(rest.substr(0, rest.find('/')));
            }
            response.set_content("<r><status code=\"1\"/></r>", "text/xml");
        };
        server_.server().Post(".*", record);
        server_.server().Get(".*", record);
        server_.start();
    }
    // The server stops before the record it writes to goes.
    ~UsageEventRecorder() { server_.stop(); }
    UsageEventRecorder(const UsageEventRecorder&) = delete;
    UsageEventRecorder& operator=(const UsageEventRecorder&) = delete;

    // "127.0.0.1:port", for the service host setting.
    std::string host() const { return "127.0.0.1:" + std::to_string(server_.port()); }
    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::size_t count(const std::string& name) const {
        std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(std::count(events_.begin(), events_.end(), name));
    }
    bool received(const std::string& name) const { return count(name) > 0; }

private:
    HTTPTestServer server_;
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

} // namespace testsupport
