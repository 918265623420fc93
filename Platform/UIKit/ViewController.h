#pragma once
// A view controller: owns a view that it makes on first demand (loadView, then viewDidLoad) and
// sits in the responder chain between its view and the view's superview. Presentation,
// containment, rotation and the appearance calls are built on this class elsewhere.

#include "Platform/UIKit/View.h"

namespace ui {

class ViewController : public Responder {
    FND_OBJECT()
public:
    ViewController() = default;
    ~ViewController() override;

    // The view, loaded on first use.
    View::Ptr view();
    bool isViewLoaded() const { return view_ != nullptr; }
    // Installs a view (or drops it with null); the view's next responder becomes this controller.
    void setView(const View::Ptr& view);

    std::shared_ptr<Responder> nextResponder() const override;

protected:
    // Makes the view; the base makes a plain view of the main screen's application frame.
    virtual void loadView();
    virtual void viewDidLoad() {}

private:
    View::Ptr view_;
    bool loading_ = false;
};

} // namespace ui
