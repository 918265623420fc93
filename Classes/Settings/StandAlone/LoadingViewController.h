#pragma once
// Shows a LoadingView of 320 × 480 points with a spinner made afresh each time it appears (keeping
// whether the old one turned), a message, and an optional help button that fades in once. The
// message takes the font manager's bold large font, the manager found by its class name so a
// host without it keeps the label's own font.

#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <string>

class LoadingView;
class SpinnerView;
class TBFontManager;
namespace ui {
class Button;
}

class LoadingViewController : public ui::ViewController {
    FND_OBJECT()
public:
    static constexpr double kSpinnerTurn = 2.5;
    static constexpr double kHelpFade = 0.5;

    std::shared_ptr<LoadingView> loadingView();
    const std::string& message() const { return message_; }
    void setMessage(const std::string& message);
    std::shared_ptr<SpinnerView> spinnerView();
    std::shared_ptr<ui::Button> helpButton();
    void showHelpButton();
    void hideHelpButton();
    void resetSpinner();
    static std::shared_ptr<TBFontManager> fontManager();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    std::string message_;
};
