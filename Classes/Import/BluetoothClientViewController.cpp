#include "Classes/Import/BluetoothClientViewController.h"

FND_DEFINE_CLASS(BluetoothClientViewController, "BluetoothClientViewController", ui::ViewController, c) {
    c.factory();
}

namespace {
bool clientActive = false;
} // namespace

BluetoothClientViewController::BluetoothClientViewController() {
    clientActive = true;
}

BluetoothClientViewController::~BluetoothClientViewController() {
    clientActive = false;
}

bool BluetoothClientViewController::bluetoothClientActive() {
    return clientActive;
}
