#pragma once
// The browser controller as the system uses it; it adds nothing to the base.

#include "Classes/Import/Browser/BrowserBaseViewController.h"

class BrowserViewController : public BrowserBaseViewController {
    FND_OBJECT()
public:
    BrowserViewController() = default;
};
