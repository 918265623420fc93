#pragma once
// What the mail composer tells whoever presented it: how the mail ended.

#include <optional>
#include <string>

namespace svc {

class MailComposer;

enum class MailComposeResult { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

class MailComposerDelegate {
public:
    virtual ~MailComposerDelegate() = default;
    // Once per composer; `error` says why when the result is Failed. The delegate dismisses the
    // composer.
    virtual void mailComposeController(MailComposer& composer, MailComposeResult result,
                                       const std::optional<std::string>& error) = 0;
};

} // namespace svc
