#include "External/libraries/FTPServer/FTPUserAccount.h"

bool FTPUserAccount::passwordMatches(const std::string& attempt) const {
    // Walk the whole attempt whatever the stored password's length, so timing tells nothing.
    unsigned char difference = attempt.size() == password_.size() ? 0 : 1;
    for (std::size_t i = 0; i < attempt.size(); ++i) {
        unsigned char stored = i < password_.size() ? static_cast<unsigned char>(password_[i]) : 0;
        difference |= static_cast<unsigned char>(stored ^ static_cast<unsigned char>(attempt[i]));
    }
    return difference == 0;
}
