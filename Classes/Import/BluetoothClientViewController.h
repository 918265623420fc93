#pragma once
// The Bluetooth sending screen. So far only its presence flag: raised while a sending screen
// exists, read by screens that it covers.
//
// Main thread only.

#include "Platform/UIKit/ViewController.h"

class BluetoothClientViewController : public ui::ViewController {
    FND_OBJECT()
public:
    BluetoothClientViewController();
    ~BluetoothClientViewController() override;

    // A sending screen exists (not a count: releasing either of two lowers it).
    static bool bluetoothClientActive();
};
