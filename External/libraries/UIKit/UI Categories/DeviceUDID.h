#pragma once
// The per-installation device identifier that every server client sends: a random UUID made once
// and kept as a generic password in the keychain (generic attribute and account "UDID", service
// the bundle identifier), so it survives restarts. Class operations only; thread-safe.
//
// When the keychain cannot store a new identifier, the process keeps it in memory and logs the
// failure: every caller in this run sees the same identity rather than a new one per call.

#include "Platform/Foundation/Keychain.h"

#include <optional>
#include <string>
#include <string_view>

class DeviceUDID {
public:
    // The stored identifier, else a new one (stored); nothing only when none can be made.
    static std::optional<std::string> uniqueGlobalDeviceIdentifier();
    // A new upper-case UUID text.
    static std::optional<std::string> cfuuidIdentifier();
    // cfuuidIdentifier, or nothing when it is empty.
    static std::optional<std::string> findBestUniqueGlobalDeviceIdentifier();

    // The query item: service, account and generic attribute, without value.
    static fnd::Keychain::GenericPassword keychainDictionary();
    static std::optional<std::string> readUDIDFromKeychain();
    // True when stored.
    static bool writeUDIDToKeychain(const std::string& identifier);
    static void deleteUDIDFromKeychain();

    // MD5 name of the text up to its first zero byte; nothing for the empty text.
    static std::optional<std::string> md5String(std::string_view text);
    // The Wi-Fi interface's hardware address, "%02X:%02X:%02X:%02X:%02X:%02X".
    static std::optional<std::string> macAddress();

    // Forgets an identifier kept in memory (as a new process would).
    static void resetForTesting();
};
