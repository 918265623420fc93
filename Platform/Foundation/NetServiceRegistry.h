#pragma once
// The on-disk registry shared by NetService and NetServiceBrowser: where it lives, how a record
// file is named, written and locked, and how a live record is told from one left by a dead process.

#include "Platform/Foundation/Value.h"

#include <map>
#include <string>

namespace fnd::serviceregistry {

std::string path();
bool ensureFolder(const std::string& dir);
// "local." for an empty domain; a trailing dot added where missing.
std::string normalDomain(const std::string& domain);
std::string normalType(const std::string& type);
// A file name that any service name can take (names may hold '/', dots, anything).
std::string fileName(const std::string& domain, const std::string& type, const std::string& name);
// A fresh hidden name in `dir` for a record being written.
std::string temporaryName(const std::string& dir);
// Writes `bytes` to a new file at `path` and keeps it open with an exclusive lock in *lockFd.
bool writeLocked(const std::string& path, const Data& bytes, int* lockFd);
// True while the publisher of the record at `path` holds its lock.
bool isLive(const std::string& path);
// The live records in `dir`: file name → contents.
std::map<std::string, std::string> liveRecords(const std::string& dir);

} // namespace fnd::serviceregistry
