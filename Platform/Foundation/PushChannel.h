#pragma once
// Push notifications on this machine. Linux has no push service, so delivery is a spool folder
// that every process of this user shares: a device that registers gets a token (random bytes,
// made once and kept in its data root) and a folder named by the token's hex digits; a service
// delivers a payload (a JSON object) by writing it into that folder under a hidden name and
// renaming it into place. The device's helper thread notices the file (inotify, with a slow
// rescan), reads and removes it, and hands the object to the run loop that started the channel.
// Nothing crosses the network, so only programs of the same user on this machine can push.
//
// The spool is $TAMBLOR_PUSH_SPOOL when set (tests point it at a temporary folder), else
// $XDG_RUNTIME_DIR/tamblor-push, else /tmp/tamblor-push-<uid>. A spool (or device folder) another
// user owns, or one others may write into, is refused: whoever could write there could put prompts
// on the screen.

#include "Platform/Foundation/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

class PushChannel {
public:
    // The spool folder in use (see the top of this file).
    static std::string spoolPath();
    // Hands a payload to the device whose token is `tokenHex` (the token's bytes as lowercase hex
    // digits). False when no device of that token listens, or the payload is not a JSON object.
    static bool deliver(std::string_view tokenHex, std::string_view jsonPayload);

    using Receiver = std::function<void(const Dictionary& payload)>;

    // Opens the device's folder (making the token that `tokenPath` keeps the first time) and
    // starts listening; payloads reach `receive` on the calling thread's run loop. Nothing, with
    // `error` set, when the spool cannot be used.
    static std::unique_ptr<PushChannel> open(const std::string& tokenPath, Receiver receive, std::string* error);
    ~PushChannel(); // stops listening (joins the helper thread) and removes the device's folder

    PushChannel(const PushChannel&) = delete;
    PushChannel& operator=(const PushChannel&) = delete;

    const Data& token() const { return token_; }
    std::string folder() const { return folder_; }

private:
    struct Listener;
    PushChannel() = default;

    Data token_;
    std::string folder_;
    std::unique_ptr<Listener> listener_;
};

} // namespace fnd
