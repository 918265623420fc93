#pragma once
// The chooser of how an account is locked: one page per security type (PIN keypad, keyboard
// password, calculator, photo password, none), each a preview picture with a header and a text.
// It opens on the account's own type; the bar's right button ("Next", or "Done" on "None") sends
// the type of the page in view to the delegate.
//
// Main thread only.

#include "Classes/Info Slides/InfoSlideView.h"
#include "Classes/Keypads/Shared/QNSecurityTypeSelectViewControllerDelegate.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>

class QNSettingsSecurityTypeSelectViewController : public ui::ViewController, public InfoSlideViewDelegate {
    FND_OBJECT()
public:
    // The delegate is kept: the chooser is the only thing that keeps the set-up alive while the
    // stack is shown.
    explicit QNSettingsSecurityTypeSelectViewController(std::shared_ptr<QNSecurityTypeSelectViewControllerDelegate> delegate);
    ~QNSettingsSecurityTypeSelectViewController() override;

    const std::shared_ptr<InfoSlideView>& slideView() const { return slideView_; }
    const std::shared_ptr<QNSecurityTypeSelectViewControllerDelegate>& delegate() const { return delegate_; }

    // The page of the account's type; the first page when the account has no lock.
    int currentSecurityTypeIndex() const;
    void actionSelectedType();
    void infoSlideChangedPage(int page) override;
    unsigned supportedInterfaceOrientations() const override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void buildSlides();
    ui::Rect slideFrame();

    std::shared_ptr<InfoSlideView> slideView_;
    std::shared_ptr<QNSecurityTypeSelectViewControllerDelegate> delegate_;
    bool firstAppear_ = true;
    bool firstLayout_ = true;
};
