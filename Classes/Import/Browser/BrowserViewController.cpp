#include "Classes/Import/Browser/BrowserViewController.h"

FND_DEFINE_CLASS(BrowserViewController, "BrowserViewController", BrowserBaseViewController, c) {}
