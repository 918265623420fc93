#pragma once
// A plain screen the stand-alone client keeps beside its account chooser; it adds nothing.

#include "Platform/UIKit/ViewController.h"

class AccountSelectionViewController : public ui::ViewController {
    FND_OBJECT()
};
