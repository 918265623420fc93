#include "Classes/TBSync/TBSyncUserDevice.h"

#include "Classes/TBSync/TBSyncReading.h"

TBSyncUserDevice TBSyncUserDevice::fromObject(const fnd::Value& object) {
    return TBSyncUserDevice(tbsync::textAt(object, "name"), tbsync::textAt(object, "udid"));
}
