#pragma once
// A logger that would send log lines to the remote console (SOSLog). It formats each message it is
// given with its LogFormatter and does nothing further with the line; nothing registers it with a
// logging facility, so it is how LogFormatter is reached and no more. One instance per process.
// Use it from one thread at a time.

#include "External/libraries/Core/LogFormatter.h"

#include <memory>
#include <string>

class DDSOSLog {
public:
    static DDSOSLog& sharedInstance();
    // Sets the console's global level to 6, hands it the address and answers the instance.
    static DDSOSLog& sharedInstanceWithIPAddress(const std::string& address);

    DDSOSLog(const DDSOSLog&) = delete;
    DDSOSLog& operator=(const DDSOSLog&) = delete;

    // Formats the message with the formatter, when there is one; the line goes nowhere.
    void logMessage(const LogMessage& message);

    const std::shared_ptr<LogFormatter>& logFormatter() const { return logFormatter_; }
    void setLogFormatter(std::shared_ptr<LogFormatter> formatter) { logFormatter_ = std::move(formatter); }

    // The address goes to the console; this logger's own field stays unset.
    void setIpAddress(const std::string& address);
    const std::string& ipAddress() const { return ipAddress_; }

private:
    DDSOSLog();

    std::shared_ptr<LogFormatter> logFormatter_;
    std::string ipAddress_;
};
