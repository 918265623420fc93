#pragma once
// A move during which an item's metadata list lies under both names: the list under the new name
// is written before the item moves, the old one is removed after. Where a list beside no item
// cannot be told from one that must stay (a folder's; one in iCloud that another device is moving
// at this moment), the move is recorded in this device's library while it lasts, and the next
// start removes the list of the name the item does not have (finishRecordedMoves).
//
// A record is a property list of absolute paths ("fromItem", "toItem", "fromList", "toList")
// named after the process that wrote it. Any thread.

#include <string>

class MoveRecord {
public:
    // Records the move; nothing is recorded for an empty path or when the record cannot be written
    // (the move then goes on unrecorded, as before records were kept).
    MoveRecord(const std::string& fromItem, const std::string& toItem, const std::string& fromList,
               const std::string& toList);
    // The move has ended, one way or the other.
    ~MoveRecord();
    MoveRecord(const MoveRecord&) = delete;
    MoveRecord& operator=(const MoveRecord&) = delete;

    bool isRecorded() const { return !path_.empty(); }

    // At start, before anything moves: for each move a process that is gone recorded, the list of
    // the name its item does not have is removed (both stay when the item is under both names or
    // neither); the records go. How many lists were removed.
    static int finishRecordedMoves();
    // The folder of the records.
    static std::string folder();

private:
    std::string path_;
};
