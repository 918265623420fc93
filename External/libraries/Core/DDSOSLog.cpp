#include "External/libraries/Core/DDSOSLog.h"

#include "External/libraries/Core/SOSLog.h"

DDSOSLog& DDSOSLog::sharedInstance() {
    static DDSOSLog instance;
    return instance;
}

DDSOSLog& DDSOSLog::sharedInstanceWithIPAddress(const std::string& address) {
    SOSLog::setGlobalLogLevel(6);
    SOSLog::setIP(address);
    return sharedInstance();
}

DDSOSLog::DDSOSLog() : logFormatter_(std::make_shared<LogFormatter>()) {
    SOSLog::showLogLevel(false, false, false);
}

void DDSOSLog::logMessage(const LogMessage& message) {
    if (logFormatter_) logFormatter_->formatLogMessage(message);
}

void DDSOSLog::setIpAddress(const std::string& address) {
    SOSLog::setIP(address);
}
