#pragma once
// Puts input into the application as a person would give it on one screen: fingers going down,
// moving and lifting (points in the screen's space, each touch sent to the topmost window under
// it), and typed text for the first responder. Both backends feed their input through here.
//
// Main thread only.

#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Touch.h"

#include <memory>
#include <string>
#include <vector>

namespace backend {

class InputInjector {
public:
    explicit InputInjector(std::shared_ptr<ui::Screen> screen);

    void touchesDown(const std::vector<gfx::Point>& points, int tapCount = 1);
    void touchesMove(const std::vector<gfx::Point>& points);
    void touchesUp();
    void touchesCancel();
    bool hasTouches() const { return !touches_.empty(); }

    // One character at a time: "\n" is the return key, "\b" the delete key.
    void type(const std::string& text);

private:
    void send(ui::Touch::Phase phase);
    std::shared_ptr<ui::Window> windowAt(gfx::Point point) const;

    std::shared_ptr<ui::Screen> screen_;
    std::vector<std::shared_ptr<ui::Touch>> touches_;
};

} // namespace backend
