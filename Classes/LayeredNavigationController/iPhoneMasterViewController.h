#pragma once
// A plain screen of the iPhone frame on a dark graphite background.

#include "Platform/UIKit/ViewController.h"

class iPhoneMasterViewController : public ui::ViewController {
    FND_OBJECT()
public:
    iPhoneMasterViewController() = default;
    ~iPhoneMasterViewController() override;

    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;
};
