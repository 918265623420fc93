#pragma once
// A short log of login events, newest first, holding the last kMaximumEntries events. Every account
// keeps one, and the security section keeps the global one; both are saved inside their owner's
// archive, so the owner saves the settings after adding an event.
//
// Keyed archive: "entries" (array of LogEntry). Main thread only.

#include "Classes/Model/LogEntry.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SecurityLogger : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    static constexpr std::size_t kMaximumEntries = 24;
    // Events that came over the network (with an address) take at most half the log, and one
    // address at most a few places, so a flood of them never pushes the device's own out.
    static constexpr std::size_t kMaximumNetworkEntries = kMaximumEntries / 2;
    static constexpr std::size_t kMaximumEntriesPerAddress = 3;

    SecurityLogger() = default;
    explicit SecurityLogger(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    // Records an event with that code (LogEntry::LoginStatus) at the current time.
    void addEvent(std::int32_t loginStatus);
    // The same, for an event that came over the network from `address`.
    void addEvent(std::int32_t loginStatus, const std::string& address);
    // Puts the entry first and drops the oldest beyond the limits: for a network event, the oldest
    // of its address, else the oldest network event, once those limits are reached.
    void addEntry(std::shared_ptr<LogEntry> entry);

    const std::vector<std::shared_ptr<LogEntry>>& entries() const { return entries_; }
    void setEntries(std::vector<std::shared_ptr<LogEntry>> entries) { entries_ = std::move(entries); }

private:
    std::vector<std::shared_ptr<LogEntry>> entries_;
};
