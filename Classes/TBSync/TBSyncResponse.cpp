#include "Classes/TBSync/TBSyncResponse.h"

#include "Classes/TBSync/TBSyncReading.h"
#include "Platform/Foundation/JSONSerialization.h"

TBSyncResponse::TBSyncResponse(std::span<const std::uint8_t> body) {
    auto document = fnd::JSONSerialization::JSONObjectWithData(body);
    if (!document || !document->isDictionary()) return;
    status_ = static_cast<std::int32_t>(tbsync::integerAt(*document, "status"));
    message_ = tbsync::textAt(*document, "message");
    userSessionID_ = tbsync::textAt(*document, "user_session_id");
    setData((*document)["data"]);
}

void TBSyncResponse::setData(fnd::Value data) {
    if (data.isString() || data.isDictionary() || data.isArray()) data_ = std::move(data);
    else data_ = fnd::Value();
}
