#include "Classes/Settings/StandAlone/AccountSelectionViewController.h"

FND_DEFINE_CLASS(AccountSelectionViewController, "AccountSelectionViewController", ui::ViewController, c) {
    c.factory();
}
