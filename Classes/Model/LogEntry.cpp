#include "Classes/Model/LogEntry.h"

FND_DEFINE_CLASS(LogEntry, "LogEntry", fnd::Object, c) {
    c.factory();
    c.decoder();
}

LogEntry::LogEntry(fnd::Coder& coder)
    : loginStatus_(coder.decodeInt("loginStatus")), date_(coder.decodeDate("date")),
      address_(coder.containsValueForKey("address") ? std::optional<std::string>(coder.decodeText("address"))
                                                    : std::nullopt) {}

void LogEntry::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeInt(loginStatus_, "loginStatus");
    if (date_) coder.encodeDate(*date_, "date");
    if (address_) coder.encodeText(*address_, "address");
}

int LogEntry::sortByDate(const LogEntry& other) const {
    const double mine = date_ ? date_->secondsSinceReference : -1e300;
    const double theirs = other.date_ ? other.date_->secondsSinceReference : -1e300;
    return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}
