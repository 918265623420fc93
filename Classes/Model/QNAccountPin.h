#pragma once
// The base of an account's stored credential objects: the security type it belongs to.
//
// Keyed archive: "securityType" (integer).

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"

#include <cstdint>

class QNAccountPin : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    QNAccountPin() = default;
    explicit QNAccountPin(fnd::Coder& coder) : securityType_(coder.decodeInt("securityType")) {}
    void encodeWithCoder(fnd::Coder& coder) const override { coder.encodeInt(securityType_, "securityType"); }

    std::int32_t securityType() const { return securityType_; }
    void setSecurityType(std::int32_t securityType) { securityType_ = securityType; }

private:
    std::int32_t securityType_ = 0;
};
