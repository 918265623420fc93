#include "Platform/Foundation/UUID.h"

#include <uuid/uuid.h>

namespace fnd {

std::string makeUUIDString() {
    uuid_t uuid;
    uuid_generate_random(uuid);
    char text[37];
    uuid_unparse_upper(uuid, text);
    return text;
}

} // namespace fnd
