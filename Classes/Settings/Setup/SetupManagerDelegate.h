#pragma once
// What the first-run wizard tells the application when it ends.

class SetupManagerDelegate {
public:
    virtual ~SetupManagerDelegate() = default;
    // A new set-up is done: the first account exists with its PIN and opens.
    virtual void setupDidFinish() = 0;
    // Accounts came back from iCloud instead: the lock screen shows them.
    virtual void cloudRestoreDidFinish() = 0;
};
