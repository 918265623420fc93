#pragma once
// The placeholder a settings screen shows while its rows load: a large white spinner, turning
// from the start, centred once the view has appeared. Main thread only.

#include "Platform/UIKit/ActivityIndicatorView.h"
#include "Platform/UIKit/ViewController.h"

class SettingsLoadingViewController : public ui::ViewController {
    FND_OBJECT()
public:
    SettingsLoadingViewController();
    ~SettingsLoadingViewController() override;

    std::shared_ptr<ui::ActivityIndicatorView> loadingView();

    void viewDidAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;
    std::optional<bool> shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const override;

protected:
    void loadView() override;

private:
    std::shared_ptr<ui::ActivityIndicatorView> loadingView_;
};
