#pragma once
// The iPhone frame's layered navigation on a 320 x 480 window: a root layer with chrome that the
// next layer rests on, as the application builds it, and screens that note what they hear.

#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "Platform/UIKit/Window.h"
#include "support/UIKitFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A screen that writes down the appearance notices it hears.
class NotingScreen : public ui::ViewController {
public:
    NotingScreen(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {
        setTitle(name_);
    }
    void viewWillAppear(bool) override { note("will appear"); }
    void viewDidAppear(bool) override { note("did appear"); }
    void viewWillDisappear(bool) override { note("will disappear"); }
    void viewDidDisappear(bool) override { note("did disappear"); }

private:
    void note(const char* what) {
        if (log_) log_->push_back(name_ + " " + what);
    }
    std::string name_;
    std::vector<std::string>* log_;
};

class LayeredNavigationTest : public InterfaceTest {
protected:
    std::shared_ptr<NotingScreen> screen(const std::string& name) { return std::make_shared<NotingScreen>(name, &log); }

    // The container as the window's root, on screen and laid out.
    void showContainer(const std::shared_ptr<LayeredNavigationControllerDelegate>& delegate = nullptr) {
        root = screen("root");
        container = LayeredNavigationController::make(
            root,
            [](const LayeredNavigationItem::Ptr& item) {
                item->setHasChrome(true);
                item->setNextItemDistance(0);
                item->setWidth(320);
            },
            delegate);
        window = makeWindow();
        window->setRootViewController(container);
        window->layoutIfNeeded();
        clock.advance(0.01);
    }
    LayerController::Ptr layer(std::size_t index) const { return container->layeredViewControllers().at(index); }
    double x(std::size_t index) const { return layer(index)->view()->frame().x(); }
    double dimming(std::size_t index) const { return layer(index)->overlay()->alpha(); }

    std::vector<std::string> log;
    std::shared_ptr<NotingScreen> root;
    LayeredNavigationController::Ptr container;
    std::shared_ptr<ui::Window> window;
};

} // namespace testsupport
