#pragma once
// What an action sheet tells the object that showed it; every call optional.

#include <optional>

class HXActionSheet;

class HXActionSheetDelegate {
public:
    virtual ~HXActionSheetDelegate() = default;
    virtual void hxActionSheetClickedButtonAtIndex(HXActionSheet& sheet, int index) { (void)sheet, (void)index; }
    // When answered (not none), a chosen cancel item goes here and the delegate closes the sheet.
    virtual std::optional<bool> hxActionSheetCancel(HXActionSheet& sheet) {
        (void)sheet;
        return std::nullopt;
    }
    // Declared for callers that expect it; never sent.
    virtual void hxActionSheetWillDismissWithButtonIndex(HXActionSheet& sheet, int index) { (void)sheet, (void)index; }
    virtual void hxActionSheetDidDismissWithButtonIndex(HXActionSheet& sheet, int index) { (void)sheet, (void)index; }
};
