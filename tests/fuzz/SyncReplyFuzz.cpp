// libFuzzer target: arbitrary bytes as a reply of the sync service, read by every record the
// client builds from a reply body or its "data". Nothing may crash, hang or leak, whatever the
// nesting, types or encoding. Built and run by scripts/fuzz sync_reply.

#include "Classes/TBSync/TBSync.h"
#include "Classes/TBSync/TBSyncReading.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> body(data, size);
    const TBSyncResponse envelope(body);
    const fnd::Value& payload = envelope.data();
    (void)TBSyncUserSettingsResponse(body);
    const TBSyncStorageSettingsResponse storage(body);
    (void)storage.isComplete();
    (void)TBSyncRegistrationResponse::fromDataObject(payload).description();
    (void)TBSyncTransactionPostResponse::fromDataObject(payload);
    (void)TBSyncFolder::fromFolderObject(payload, "F");
    TBSyncUserStateResponse state;
    state.parseDict(payload);
    if (const fnd::Array* list = envelope.dataArray()) {
        for (const TBSyncShare& share : TBSync::parseShares(*list)) (void)share.displayName();
        (void)TBSync::parseDevices(*list);
        for (const fnd::Value& element : *list) (void)TBSyncFolder::fromListElement(element);
    }
    if (const std::string* text = envelope.dataString()) (void)tbsync::dateFromServiceText(*text);
    return 0;
}
