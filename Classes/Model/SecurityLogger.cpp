#include "Classes/Model/SecurityLogger.h"

#include <algorithm>
#include <iterator>

FND_DEFINE_CLASS(SecurityLogger, "SecurityLogger", fnd::Object, c) {
    c.factory();
    c.decoder();
}

SecurityLogger::SecurityLogger(fnd::Coder& coder) : entries_(coder.decodeObjects<LogEntry>("entries")) {}

void SecurityLogger::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeObject(entries_, "entries");
}

void SecurityLogger::addEvent(std::int32_t loginStatus) {
    addEntry(std::make_shared<LogEntry>(loginStatus, fnd::Date::now()));
}

void SecurityLogger::addEvent(std::int32_t loginStatus, const std::string& address) {
    auto entry = std::make_shared<LogEntry>(loginStatus, fnd::Date::now());
    entry->setAddress(address);
    addEntry(std::move(entry));
}

void SecurityLogger::addEntry(std::shared_ptr<LogEntry> entry) {
    if (!entry) return;
    if (entry->address()) {
        auto countOf = [&](auto&& matches) {
            return std::size_t(
                std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e && matches(*e); }));
        };
        auto sameAddress = [&](const LogEntry& e) { return e.address() == entry->address(); };
        auto network = [](const LogEntry& e) { return e.address().has_value(); };
        auto removeOldest = [&](auto&& matches) {
            for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
                if (*it && matches(**it)) {
                    entries_.erase(std::next(it).base());
                    return;
                }
        };
        if (countOf(sameAddress) >= kMaximumEntriesPerAddress)
            removeOldest(sameAddress);
        else if (countOf(network) >= kMaximumNetworkEntries)
            removeOldest(network);
    }
    entries_.insert(entries_.begin(), std::move(entry));
    // An archive from elsewhere may hold more than the limit; trimming here keeps the bound.
    while (entries_.size() > kMaximumEntries)
        entries_.pop_back();
}
