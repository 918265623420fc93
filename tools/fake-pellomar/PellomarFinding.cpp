// How the fake makes itself found: its registry record, its announcement datagrams and its
// public lookup service.
#include "tools/fake-pellomar/PellomarFinding.h"

#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/NetService.h"

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace fakepellomar {


void PellomarServer::startFinding() {
    finding_ = std::make_unique<Finding>();
    Finding& f = *finding_;
    if (options_.registryName) {
        f.service = fnd::NetService::make("local.", "_pellomar._tcp.", *options_.registryName, port_);
        f.service->setPublishedAddresses(options_.registryAddresses);
        f.service->publish();
    }
    if (options_.udpPort > 0 && options_.udpInterval > 0) {
        f.sender = std::thread([this, &f] {
            std::unique_lock guard(f.lock);
            while (!f.quit) {
                guard.unlock();
                sendAnnouncement();
                guard.lock();
                f.wake.wait_for(guard, std::chrono::duration<double>(options_.udpInterval), [&] { return f.quit; });
            }
        });
    }
    if (options_.lookup) {
        f.lookup = std::make_unique<httplib::Server>();
        f.lookup->set_keep_alive_max_count(1);
        f.lookup->Get("/server/find/(.*)", [this, &f](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard guard(f.lock);
            ++f.lookups;
            if (request.matches[1] != options_.lookupName) {
                response.status = 404;
                return;
            }
            response.set_content(f.lookupAnswer.value_or("127.0.0.1," + std::to_string(port_)), "text/plain");
        });
        f.lookupPort = options_.lookupPort ? (f.lookup->bind_to_port("127.0.0.1", options_.lookupPort) ? options_.lookupPort : -1)
                                           : f.lookup->bind_to_any_port("127.0.0.1");
        if (f.lookupPort <= 0) throw std::runtime_error("the fake lookup service could not bind to 127.0.0.1");
        f.lookupThread = std::thread([&f] { f.lookup->listen_after_bind(); });
        while (!f.lookup->is_running())
            std::this_thread::yield();
    }
}

void PellomarServer::stopFinding() {
    if (!finding_) return;
    Finding& f = *finding_;
    {
        std::lock_guard guard(f.lock);
        f.quit = true;
    }
    f.wake.notify_all();
    if (f.sender.joinable()) f.sender.join();
    if (f.lookup && f.lookupThread.joinable()) {
        f.lookup->stop();
        f.lookupThread.join();
    }
    if (f.service) f.service->stop();
    f.service.reset();
}

std::string PellomarServer::announcement() const {
    return "<Pellomar>\n\t<ServerName>" + fnd::text::markupEscaped(options_.registryName.value_or("Fake")) +
           "</ServerName>\n\t<HttpPort>" + std::to_string(port_) + "</HttpPort>\n</Pellomar>\n";
}

void PellomarServer::sendAnnouncement(const std::optional<std::string>& bytes) {
    if (options_.udpPort <= 0) return;
    const std::string datagram = bytes.value_or(announcement());
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(options_.udpPort));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    ::close(fd);
}

std::string PellomarServer::registryName() const {
    return finding_ && finding_->service ? finding_->service->name() : std::string();
}

int PellomarServer::lookupPort() const { return finding_ ? finding_->lookupPort : -1; }

int PellomarServer::lookupCount() const {
    if (!finding_) return 0;
    std::lock_guard guard(finding_->lock);
    return finding_->lookups;
}

void PellomarServer::setLookupAnswer(std::optional<std::string> answer) {
    if (!finding_) return;
    std::lock_guard guard(finding_->lock);
    finding_->lookupAnswer = std::move(answer);
}

} // namespace fakepellomar
