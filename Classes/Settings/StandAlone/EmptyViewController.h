#pragma once
// Shows an EmptyView of 320 × 480 points that keeps its place as the screen resizes; its ground
// turns clear once shown.

#include "Platform/UIKit/ViewController.h"

#include <string>

class EmptyView;

class EmptyViewController : public ui::ViewController {
    FND_OBJECT()
public:
    std::shared_ptr<EmptyView> emptyView();
    void setMessage(const std::string& message);

    void loadView() override;
    void viewDidAppear(bool animated) override;
};
