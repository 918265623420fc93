#pragma once
// The server authorisation PIN screen: while the streaming server waits for the user to confirm
// on the server the PIN it issued for this device, the streaming root covers its list with this
// screen, which shows the PIN's digits in large boxes under a title, with a short instruction.
// The digits are redrawn whenever the server issues a new PIN; the same PIN again leaves them.
//
// The host adds the screen's view over its own and passes on the appearance calls; the screen
// follows "newAuthorisationPinNotification" (ServerInterface.h) while it appears.
//
// Threads: the notification arrives on the engine's announce threads; its handler
// only reads the PIN and hands the redraw to the main thread, where every view change happens.

#include "Platform/UIKit/View.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class ImageView;
class Label;
class NavigationBar;
} // namespace ui

class AuthViewController;

// The screen's root view: its layout pass is the controller's.
class AuthView : public ui::View {
    FND_OBJECT()
public:
    using ui::View::View;
    std::shared_ptr<AuthViewController> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AuthViewController> d) { delegate_ = std::move(d); }
    void layoutSubviews() override;

private:
    std::weak_ptr<AuthViewController> delegate_;
};

// One box with one digit.
class AuthDigitView : public ui::View {
    FND_OBJECT()
public:
    explicit AuthDigitView(gfx::Rect frame = {});
    const std::shared_ptr<ui::ImageView>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::Label>& numberView() const { return numberView_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::shared_ptr<ui::Label> numberView_;
};

class AuthViewController : public ui::ViewController {
    FND_OBJECT()
public:
    // A PIN longer than this (the server's reply may hold anything) gets no boxes: the
    // instruction gives way to kPinRefusedMessage.
    static constexpr std::size_t kMaximumPinLength = 16;
    static constexpr const char* kPinRefusedMessage =
        "The server sent a PIN too long to show. Check the server, then try again.";

    // The line under the digits: how to use the PIN, or why none is shown.
    static std::string instructionFor(const std::optional<std::string>& pin);

    explicit AuthViewController(std::optional<std::string> pinCode = std::nullopt);
    ~AuthViewController() override;

    // Rebuilds the digit boxes from pinCode unless they show it already (none, with the refusal,
    // for a PIN over kMaximumPinLength). Main thread.
    void updateAuthPin();
    // The engine issued a new PIN (any thread).
    void newPinNotification();
    // Lays out every subview; called by the root view's layout pass and on rotation.
    void layoutSubviews();
    // Tells the engine the server accepted the device (a hook for trying the screen alone).
    void actionDoneTest();

    std::optional<std::string> pinCode() const;
    void setPinCode(std::optional<std::string> pin);
    const std::optional<std::string>& displayedPinCode() const { return displayedPinCode_; }
    const std::vector<std::shared_ptr<AuthDigitView>>& authDigits() const { return authDigits_; }
    const std::shared_ptr<ui::ImageView>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::Label>& titleView() const { return titleView_; }
    const std::shared_ptr<ui::Label>& descriptionView() const { return descriptionView_; }
    const std::shared_ptr<ui::NavigationBar>& navBar() const { return navBar_; }

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
    unsigned supportedInterfaceOrientations() const override { return ui::InterfaceOrientationMaskAll; }

protected:
    void loadView() override;

private:
    mutable std::mutex pinLock_; // pinCode_ is written by the engine's threads
    std::optional<std::string> pinCode_;
    std::optional<std::string> displayedPinCode_;
    std::vector<std::shared_ptr<AuthDigitView>> authDigits_;
    bool digitsMade_ = false;
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::shared_ptr<ui::Label> titleView_;
    std::shared_ptr<ui::Label> descriptionView_;
    std::shared_ptr<ui::NavigationBar> navBar_;
};
