#include "Platform/Foundation/NetService.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NetServiceRegistry.h"
#include "Platform/Foundation/RunLoop.h"

#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <unistd.h>

namespace fnd {

std::shared_ptr<NetService> NetService::make(std::string domain, std::string type, std::string name, int port) {
    return std::make_shared<NetService>(std::move(domain), std::move(type), std::move(name), port);
}

std::shared_ptr<NetService> NetService::make(std::string domain, std::string type, std::string name) {
    return make(std::move(domain), std::move(type), std::move(name), -1);
}

NetService::NetService(std::string domain, std::string type, std::string name, int port)
    : domain_(serviceregistry::normalDomain(domain)), type_(serviceregistry::normalType(type)),
      name_(std::move(name)), port_(port) {}

NetService::~NetService() {
    // Dropped without stop(): the record must not outlive the object that owns it.
    if (lockFd_ >= 0) {
        ::unlink(filePath_.c_str());
        ::close(lockFd_);
    }
    if (resolveTimer_) resolveTimer_->invalidate();
}

std::string NetService::registryPath() {
    return serviceregistry::path();
}

std::shared_ptr<NetService> NetService::fromRecord(const Value& record) {
    auto service = make(record["domain"].stringValue(), record["type"].stringValue(), record["name"].stringValue(),
                        static_cast<int>(record["port"].integerValue()));
    if (const Data* txt = record["txt"].data()) service->txt_ = *txt;
    return service;
}

template <class F> void NetService::tell(F&& f) {
    if (auto d = delegate_.lock()) f(*d);
}

bool NetService::writeRecord(const std::string& path, int* lockFd) {
    Dictionary record{{"domain", Value(domain_)}, {"type", Value(type_)},    {"name", Value(name_)},
                      {"port", Value(port_)},     {"txt", Value(txt_)},      {"pid", Value(long(::getpid()))}};
    if (!publishedAddresses_.empty()) {
        Array addresses;
        for (const auto& text : publishedAddresses_) addresses.push_back(Value(text));
        record["addresses"] = Value(std::move(addresses));
    }
    return serviceregistry::writeLocked(path, Value(std::move(record)).toPlistData(), lockFd);
}

void NetService::publish() {
    loop_ = &RunLoop::current();
    std::weak_ptr<NetService> weak = weak_from_this();
    auto report = [this, weak](bool ok, NetServiceError error) {
        loop_->perform([weak, ok, error] {
            auto self = weak.lock();
            if (!self) return;
            if (ok)
                self->tell([&](NetServiceDelegate& d) { d.netServiceDidPublish(*self); });
            else
                self->tell([&](NetServiceDelegate& d) { d.netServiceDidNotPublish(*self, error); });
        });
    };
    if (lockFd_ >= 0) return report(false, NetServiceError::ActivityInProgress);
    if (type_.size() < 2 || type_[0] != '_' || name_.empty() || port_ < 0 || port_ > 65535)
        return report(false, NetServiceError::BadArgument);

    const std::string dir = serviceregistry::path();
    if (!serviceregistry::ensureFolder(dir)) return report(false, NetServiceError::Unknown);

    // Try the name, then "Name (2)", "Name (3)", ... until a free one takes; a record whose
    // publisher died does not hold its name.
    const std::string base = name_;
    for (int n = 1; n <= 1000; ++n) {
        name_ = n == 1 ? base : base + " (" + std::to_string(n) + ")";
        const std::string path = dir + "/" + serviceregistry::fileName(domain_, type_, name_);
        for (int attempt = 0; attempt < 2; ++attempt) {
            int fd = -1;
            const std::string temp = serviceregistry::temporaryName(dir);
            if (!writeRecord(temp, &fd)) {
                name_ = base;
                return report(false, NetServiceError::Unknown);
            }
            // link() refuses to replace, so two publishers can never both own one name.
            const bool linked = ::link(temp.c_str(), path.c_str()) == 0;
            const int linkError = errno;
            ::unlink(temp.c_str());
            if (linked) {
                lockFd_ = fd;
                filePath_ = path;
                return report(true, NetServiceError::Unknown);
            }
            ::close(fd);
            if (linkError != EEXIST) {
                name_ = base;
                return report(false, NetServiceError::Unknown);
            }
            if (serviceregistry::isLive(path)) break;
            ::unlink(path.c_str()); // left by a publisher that died; take it over
        }
    }
    name_ = base;
    report(false, NetServiceError::Collision);
}

bool NetService::setTXTRecordData(Data txt) {
    txt_ = std::move(txt);
    if (lockFd_ < 0) return true;
    int fd = -1;
    const std::string temp = serviceregistry::temporaryName(serviceregistry::path());
    if (!writeRecord(temp, &fd)) return false;
    if (::rename(temp.c_str(), filePath_.c_str()) != 0) {
        ::unlink(temp.c_str());
        ::close(fd);
        return false;
    }
    ::close(lockFd_);
    lockFd_ = fd;
    return true;
}

void NetService::stop() {
    const bool active = lockFd_ >= 0 || resolveTimer_ != nullptr;
    if (lockFd_ >= 0) {
        ::unlink(filePath_.c_str());
        ::close(lockFd_);
        lockFd_ = -1;
        filePath_.clear();
    }
    if (resolveTimer_) {
        resolveTimer_->invalidate();
        resolveTimer_.reset();
    }
    if (!active || !loop_) return;
    std::weak_ptr<NetService> weak = weak_from_this();
    loop_->perform([weak] {
        if (auto self = weak.lock()) self->tell([&](NetServiceDelegate& d) { d.netServiceDidStop(*self); });
    });
}

bool NetService::tryResolve() {
    const std::string path =
        serviceregistry::path() + "/" + serviceregistry::fileName(domain_, type_, name_);
    if (!serviceregistry::isLive(path)) return false;
    auto record = Value::readPlistFile(path);
    if (!record || !record->isDictionary()) return false;
    port_ = static_cast<int>((*record)["port"].integerValue());
    if (const Data* txt = (*record)["txt"].data()) txt_ = *txt;
    // Every service here lives on this machine; "localhost" resolves without a name service.
    hostName_ = "localhost";
    std::vector<std::string> texts;
    if (const Array* listed = (*record)["addresses"].array())
        for (const auto& text : *listed) texts.push_back(text.stringValue());
    if (texts.empty()) texts.push_back("127.0.0.1");
    addresses_.clear();
    for (const auto& text : texts) {
        sockaddr_in v4{};
        sockaddr_in6 v6{};
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        if (::inet_pton(AF_INET, text.c_str(), &v4.sin_addr) == 1) {
            v4.sin_family = AF_INET;
            v4.sin_port = htons(static_cast<std::uint16_t>(port_));
            bytes = reinterpret_cast<const std::uint8_t*>(&v4);
            size = sizeof v4;
        } else if (::inet_pton(AF_INET6, text.c_str(), &v6.sin6_addr) == 1) {
            v6.sin6_family = AF_INET6;
            v6.sin6_port = htons(static_cast<std::uint16_t>(port_));
            bytes = reinterpret_cast<const std::uint8_t*>(&v6);
            size = sizeof v6;
        }
        if (bytes) addresses_.emplace_back(bytes, bytes + size);
    }
    return true;
}

void NetService::finishResolve(bool found) {
    if (resolveTimer_) {
        resolveTimer_->invalidate();
        resolveTimer_.reset();
    }
    if (found)
        tell([&](NetServiceDelegate& d) { d.netServiceDidResolveAddress(*this); });
    else
        tell([&](NetServiceDelegate& d) { d.netServiceDidNotResolve(*this, NetServiceError::Timeout); });
}

void NetService::resolveWithTimeout(double seconds) {
    loop_ = &RunLoop::current();
    if (resolveTimer_) resolveTimer_->invalidate();
    resolveDeadline_ = Clock::now() + seconds;
    std::weak_ptr<NetService> weak = weak_from_this();
    // The first look is made on the loop too, so the answer never arrives inside this call. A
    // service published a moment later is still found before the time-out.
    resolveTimer_ = Timer::scheduled(*loop_, 0.05, true, [weak](Timer&) {
        auto self = weak.lock();
        if (!self) return;
        if (self->tryResolve())
            self->finishResolve(true);
        else if (Clock::now() >= self->resolveDeadline_)
            self->finishResolve(false);
    });
    loop_->perform([weak] {
        auto self = weak.lock();
        if (self && self->resolveTimer_ && self->tryResolve()) self->finishResolve(true);
    });
}

} // namespace fnd
