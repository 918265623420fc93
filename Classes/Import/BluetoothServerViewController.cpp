#include "Classes/Import/BluetoothServerViewController.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Look.h"

#include <cstdio>

FND_DEFINE_CLASS(BluetoothServerViewController, "BluetoothServerViewController", ui::ViewController, c) {}

BluetoothServerViewController::BluetoothServerViewController() = default;
BluetoothServerViewController::~BluetoothServerViewController() = default;

void BluetoothServerViewController::loadView() {
    auto view = std::make_shared<ui::View>();
    view->setBackgroundColor(ui::look::color("BackgroundColor"));
    auto label = std::make_shared<ui::Label>();
    label->setText(fnd::localized("Receiving Files"));
    label->setFont(gfx::Font::boldSystemFont(ui::look::metric("TypeSizeTitle")));
    label->setTextColor(ui::look::color("TextColor"));
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    view->addSubview(label);
    setView(view);
}

void BluetoothServerViewController::receivedFile(const BluetoothReceivedFile& file) {
    auto d = delegate();
    if (serverRunning_ && d && d->bluetoothShouldReceiveFile(file)) {
        d->bluetoothReceivedFile(file);
        return;
    }
    std::remove(file.tempPath.c_str());
}
