#include "Classes/Browsing/MediaScreenPart.h"

#include "Classes/Browsing/MediaViewController.h"

std::shared_ptr<MediaViewController> MediaScreenPartBase::screenOwnership() const {
    return screen_.sharedSelf<MediaViewController>();
}
