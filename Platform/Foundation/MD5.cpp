#include "Platform/Foundation/MD5.h"

#include "Platform/Foundation/SHA256.h"

#include <openssl/evp.h>

namespace fnd {

std::string md5Hex(std::span<const std::uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest only fails when OpenSSL cannot allocate; an empty name is then the honest answer.
    if (!EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr)) return {};
    return hexLower({digest, length});
}

std::string md5Hex(std::string_view text) {
    return md5Hex(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace fnd
