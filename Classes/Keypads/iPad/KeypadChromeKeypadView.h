#pragma once
// The grid of twelve keys: 1 to 9 three to a row, then back, 0 and a blank key. A released key
// reports its tag to the delegate: its digit, 10 for 0, -1 for back and 0 for the blank key.
// Made with room for an avatar, the grid also holds a button where the lock screen puts the
// chosen account's picture.
//
// Touches that start on the grid between keys stop there.
//
// Main thread only.

#include "Classes/Keypads/iPad/KeypadChromeButton.h"

#include <memory>
#include <vector>

class KeypadChromeKeypadViewDelegate {
public:
    virtual ~KeypadChromeKeypadViewDelegate() = default;
    virtual void keypadPressed(int tag) = 0;
    virtual void accountsPressed() {}
};

class KeypadChromeKeypadView : public ui::View {
    FND_OBJECT()
public:
    static constexpr int kBackTag = -1;
    static constexpr int kBlankTag = 0;
    static constexpr int kZeroTag = 10;

    KeypadChromeKeypadView(ui::Rect frame, bool withAvatar);
    ~KeypadChromeKeypadView() override;

    ui::Size buttonMargin() const { return buttonMargin_; }
    void setButtonMargin(ui::Size margin) { buttonMargin_ = margin; }
    ui::Size buttonSpacing() const { return buttonSpacing_; }
    void setButtonSpacing(ui::Size spacing) { buttonSpacing_ = spacing; }
    const std::shared_ptr<ui::ImageView>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<ui::ImageView> view) { backgroundView_ = std::move(view); }
    const std::vector<std::shared_ptr<KeypadChromeButton>>& buttons() const { return buttons_; }
    std::shared_ptr<KeypadChromeKeypadViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KeypadChromeKeypadViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<KeypadChromeButton>& avatarButton() const { return avatarButton_; }
    const std::shared_ptr<ui::Button>& avatarContainerView() const { return avatarContainerView_; }

    void createAvatarContainer();
    void layoutAvatar();
    // Adds the twelve keys from the margin, spaced as set.
    void createKeypadButtons();
    void keypadButtonPressed(ui::Button* key);

    // Touches between the keys stop at the grid.
    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event* event) override;

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<KeypadChromeButton> addKey(const std::string& title, int tag, ui::Point& origin);

    ui::Size buttonMargin_;
    ui::Size buttonSpacing_;
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::vector<std::shared_ptr<KeypadChromeButton>> buttons_;
    std::weak_ptr<KeypadChromeKeypadViewDelegate> delegate_;
    std::shared_ptr<KeypadChromeButton> avatarButton_;
    std::shared_ptr<ui::Button> avatarContainerView_;
};
