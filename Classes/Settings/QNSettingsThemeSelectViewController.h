#pragma once
// The theme chooser: one slide per interface theme that suits the device family, showing the
// theme's preview and title. "Select" (shown while the visible slide is not the account's theme)
// applies the slide's theme and stores it on the current account for this device family only.
// When the stored theme matches no slide the chooser opens on the first slide, with "Select" on
// every slide.
//
// Main thread only.

#include "Classes/Info Slides/InfoSlideView.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>

class HXThemeBundle;

class QNSettingsThemeSelectViewController : public ui::ViewController, public InfoSlideViewDelegate {
    FND_OBJECT()
public:
    QNSettingsThemeSelectViewController();
    ~QNSettingsThemeSelectViewController() override;

    const std::shared_ptr<InfoSlideView>& slideView() const { return slideView_; }
    // The slide of the account's theme; the number of slides when none is.
    int currentSettingsThemeIndex() const;
    // The theme of a slide; null outside the slides.
    std::shared_ptr<HXThemeBundle> themeAtIndex(int index) const;
    void updateButton();
    void actionSelectedTheme();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void infoSlideChangedPage(int page) override;

private:
    std::shared_ptr<InfoSlideView> slideView_;
};
