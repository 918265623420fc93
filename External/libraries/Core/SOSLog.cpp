#include "External/libraries/Core/SOSLog.h"

void SOSLog::setGlobalLogLevel(int) {}
void SOSLog::setIP(const std::string&) {}
void SOSLog::connectTo(const std::string&) {}
void SOSLog::setLogLevel(int, const std::string&) {}
void SOSLog::showLogLevel(bool, bool, bool) {}
void SOSLog::logWithMessage(int, const std::string&, const std::string&, int) {}
void SOSLog::logFromFile(int, const std::string&, int, const std::string&) {}
