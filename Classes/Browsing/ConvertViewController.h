#pragma once
// The streaming server's conversion list. For now a titled, empty list; the jobs and their
// progress come with the streaming screens.

#include "Classes/Browsing/StreamViewController.h"

class ConvertViewController : public StreamViewController {
    FND_OBJECT()
public:
    ConvertViewController() = default;
};
