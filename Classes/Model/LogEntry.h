#pragma once
// One event of a security log: what happened at a login and when.
//
// Keyed archive: "loginStatus" (integer), "date" (date), and for a failed FTP login "address"
// (text: the client's network address; absent for logins on the device).

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class LogEntry : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    // Event codes. Other codes are kept as they are.
    enum LoginStatus : std::int32_t {
        LoginFailed = 0,
        LoginSucceeded = 1,
        MirandelLogin = 2,   // the decoy account opened
        SkellowInformed = 3, // the remote lock service heard of a failed login
        PinChanged = 4,      // the code was changed or removed
    };

    LogEntry() = default;
    LogEntry(std::int32_t loginStatus, fnd::Date date) : loginStatus_(loginStatus), date_(date) {}
    explicit LogEntry(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    std::int32_t loginStatus() const { return loginStatus_; }
    void setLoginStatus(std::int32_t loginStatus) { loginStatus_ = loginStatus; }
    const std::optional<fnd::Date>& date() const { return date_; }
    void setDate(std::optional<fnd::Date> date) { date_ = date; }
    const std::optional<std::string>& address() const { return address_; }
    void setAddress(std::optional<std::string> address) { address_ = std::move(address); }

    // Three-way comparisons for sorting lists of entries: -1, 0 or 1 as this entry sorts before,
    // with or after the other. sortByDate puts the oldest first, sortByDateReverse the newest.
    // An entry without a date sorts as the earliest moment.
    int sortByDate(const LogEntry& other) const;
    int sortByDateReverse(const LogEntry& other) const { return -sortByDate(other); }

private:
    std::int32_t loginStatus_ = 0;
    std::optional<fnd::Date> date_;
    std::optional<std::string> address_;
};
