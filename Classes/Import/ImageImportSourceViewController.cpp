#include "Classes/Import/ImageImportSourceViewController.h"

FND_DEFINE_CLASS(ImageImportSourceViewController, "ImageImportSourceViewController", ui::ViewController, c) {}
