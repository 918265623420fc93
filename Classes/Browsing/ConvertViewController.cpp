#include "Classes/Browsing/ConvertViewController.h"

FND_DEFINE_CLASS(ConvertViewController, "ConvertViewController", StreamViewController, c) { c.factory(); }
