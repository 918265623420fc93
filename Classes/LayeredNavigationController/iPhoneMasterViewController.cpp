#include "Classes/LayeredNavigationController/iPhoneMasterViewController.h"

#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "Platform/Foundation/ClassRegistry.h"

FND_DEFINE_CLASS(iPhoneMasterViewController, "iPhoneMasterViewController", ui::ViewController, c) {
    c.factory();
}

iPhoneMasterViewController::~iPhoneMasterViewController() = default;

void iPhoneMasterViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(colorWithHexString("292929"));
}

void iPhoneMasterViewController::didReceiveMemoryWarning() {
    ui::ViewController::didReceiveMemoryWarning();
}
