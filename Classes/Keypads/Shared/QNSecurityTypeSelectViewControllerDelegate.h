#pragma once
// What the chooser of security types asks of whoever shows it.

#include <cstdint>
#include <memory>

class QNAccount;

class QNSecurityTypeSelectViewControllerDelegate {
public:
    virtual ~QNSecurityTypeSelectViewControllerDelegate() = default;
    // "Next" (or "Done" on the last page) with the type of the page in view.
    virtual void didSelectSecurityType(std::int32_t type) = 0;
    // The account being set up.
    virtual std::shared_ptr<QNAccount> account() = 0;
};
