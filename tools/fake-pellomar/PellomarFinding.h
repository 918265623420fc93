#pragma once
// The fake's means of being found (see PellomarFinding.cpp); inside the fake only.
#include "tools/fake-pellomar/PellomarServer.h"

#include <condition_variable>
#include <mutex>

namespace fnd {
class NetService;
}

namespace fakepellomar {

struct PellomarServer::Finding {
    std::shared_ptr<fnd::NetService> service;
    std::mutex lock;
    std::condition_variable wake;
    bool quit = false;
    std::thread sender;
    std::unique_ptr<httplib::Server> lookup;
    std::thread lookupThread;
    int lookupPort = -1;
    std::optional<std::string> lookupAnswer;
    int lookups = 0;
};

} // namespace fakepellomar
