#pragma once
// What the shared area shows in place of an empty list: the door to the sync service. By the
// engine's registration status it explains the service and takes the user's e-mail address
// (typed into its field; Register shows only while the keyboard is up), says that a confirmation
// e-mail went out, that the registration was refused or the service cannot be reached, or, once
// registered without folders, invites the user to make one. It checks nothing in the address:
// the engine drops blanks and the service judges it.
//
// Statuses as the engine's (TBSyncManager::Status). Main thread only.

#include "Classes/Info Slides/EmptyMessageView.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/ActivityIndicatorView.h"
#include "Platform/UIKit/TextField.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TBSyncEmptyHeaderView;
class TBSyncEmptyMessageView;
class TBSyncEmptyTextView;

class TBSyncEmptyMessageViewDelegate {
public:
    virtual ~TBSyncEmptyMessageViewDelegate() = default;
    // The user asks to register with this address, exactly as typed.
    virtual void syncEmptyMessage(TBSyncEmptyMessageView& view, const std::string& email) = 0;
};

class TBSyncEmptyMessageView : public EmptyMessageView, public ui::TextFieldDelegate {
    FND_OBJECT()
public:
    static constexpr const char* kImageName = "empty-image-morwenth.png";
    static constexpr const char* kRegisterButtonImage = "morwenth-register-button.png";
    static constexpr const char* kSubtitleFont = "HelveticaNeue-Light";
    static constexpr const char* kSupportEmailInfoKey = "MorwenthSupportEmail";
    static constexpr double kControlHeight = 42;

    // A view with a zero frame for the status, with the service's message (shown in status 6).
    static std::shared_ptr<TBSyncEmptyMessageView>
    emptyMessageWithRegistrationStatus(std::int32_t status, std::optional<std::string> message,
                                       std::weak_ptr<TBSyncEmptyMessageViewDelegate> delegate);
    // Built and wired (the button's target, the field's delegate); use this, not the constructor.
    static std::shared_ptr<TBSyncEmptyMessageView> make(gfx::Rect frame = {});

    explicit TBSyncEmptyMessageView(gfx::Rect frame = {});
    ~TBSyncEmptyMessageView() override;

    std::int32_t registrationStatus() const { return registrationStatus_; }
    // Texts, picture, spinner and layout for the status; the engine's e-mail is read again.
    void setRegistrationStatus(std::int32_t status);
    const std::optional<std::string>& email() const { return email_; }
    void setEmail(std::optional<std::string> email) { email_ = std::move(email); }
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message) { message_ = std::move(message); }
    std::shared_ptr<TBSyncEmptyMessageViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TBSyncEmptyMessageViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<TBSyncEmptyHeaderView>& headerView() const { return headerView_; }
    const std::shared_ptr<TBSyncEmptyTextView>& textField() const { return textField_; }
    const std::shared_ptr<ui::Button>& registerButton() const { return registerButton_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& spinnerView() const { return spinnerView_; }
    const ui::View::Ptr& backgroundView() const { return backgroundView_; }
    void setBackgroundView(ui::View::Ptr view) { backgroundView_ = std::move(view); }
    bool keyboardShowing() const { return keyboardShowing_; }

    // Register and the field's return key: ends editing, then hands a non-empty text on.
    void didRegister();
    // No room for a picture: the header stands there (the picture's name is kept, its image is
    // not shown).
    gfx::Size imageSize() const { return {0, 0}; }
    // The texts start under the header.
    double startY() const;
    void layoutRegister();
    void keyboardWillShow();
    void keyboardDidHide();

    // The support address at the end of the unavailable text (configuration).
    static std::string supportEmail();

    bool textFieldShouldReturn(ui::TextField& field) override;

protected:
    void layoutSubviews() override;

private:
    void wire();
    // The picture's name for the status, without showing it.
    void setPictureName(const char* name);

    std::int32_t registrationStatus_ = 0;
    std::optional<std::string> email_;
    std::optional<std::string> message_;
    std::weak_ptr<TBSyncEmptyMessageViewDelegate> delegate_;
    std::shared_ptr<TBSyncEmptyHeaderView> headerView_;
    std::shared_ptr<TBSyncEmptyTextView> textField_;
    std::shared_ptr<ui::Button> registerButton_;
    std::shared_ptr<ui::ActivityIndicatorView> spinnerView_;
    ui::View::Ptr backgroundView_;
    bool keyboardShowing_ = false;
};
