#include "Classes/Browsing/SearchDisplayController.h"

#include "Classes/Browsing/SearchDisplayControllerDelegate.h"

SearchDisplayController::SearchDisplayController(ui::View::Ptr searchBar,
                                                 std::weak_ptr<ui::ViewController> contentsController)
    : searchBar_(std::move(searchBar)), contentsController_(std::move(contentsController)) {}

void SearchDisplayController::setActive(bool active, bool animated) {
    if (active == active_) return;
    auto delegate = delegate_.lock();
    if (active) {
        if (delegate) delegate->searchControllerWillBeginSearch(*this, animated);
        active_ = true;
        return;
    }
    if (delegate) delegate->searchControllerWillEndSearch(*this, animated);
    active_ = false;
    if (delegate) delegate->searchControllerDidEndSearch(*this, animated);
}
