#pragma once
// Helpers on views that screens across the system share: a picture of a view, adding and removing
// subviews in bulk, searches through the view tree by class name and for the first responder,
// and block animations that can finish at once when they have no duration.

#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/View.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A picture of the view's bounds at the main screen's scale, not opaque, drawn by rendering the
// view's layer (the hierarchy snapshot call of later systems does not exist on the system this is
// written for). Null for an empty view.
gfx::Image::Ptr asImage(const ui::View& view);

// Adds, in order, every element that is a view; other elements are skipped.
void addSubviewsFromArray(ui::View& view, const std::vector<std::shared_ptr<fnd::Object>>& items);
void removeSubviews(ui::View& view);

// Depth first in subview order: a subview whose class name is `className`, else the first match
// inside that subview's own tree. Null when none.
ui::View::Ptr subviewOfClass(const ui::View& view, std::string_view className);
// The nearest ancestor whose class name is `className`, or null.
ui::View::Ptr findSuperviewOfClass(const ui::View& view, std::string_view className);
// The view itself when it is the first responder, else the first found in its subviews in order.
ui::View::Ptr findFirstResponder(ui::View& view);

// Walks the whole tree and reports nothing (a debugging aid that was switched off).
void revealHierarchy(const ui::View& view);
void revealHierarchy(const ui::View& view, const std::string& indent);
// Does nothing: there is no motion effect on the system this is written for.
void applyStandardParallaxEffect(ui::View& view);

// With a duration of 0 or less and `blocksImmediateIfNoAnimation`, runs the animations and then
// the completion (finished = true) before returning; otherwise the platform's block animation
// with the same arguments.
void animateWithDuration(double duration, double delay, unsigned options,
                         const std::function<void()>& animations, const std::function<void(bool)>& completion,
                         bool blocksImmediateIfNoAnimation);
void animateWithDuration(double duration, const std::function<void()>& animations,
                         const std::function<void(bool)>& completion, bool blocksImmediateIfNoAnimation);
void animateWithDuration(double duration, const std::function<void()>& animations,
                         bool blocksImmediateIfNoAnimation);
