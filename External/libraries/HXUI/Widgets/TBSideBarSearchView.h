#pragma once
// A search field on a background picture. Return with text starts the search on a thread of its
// own, with a spinner, and ends it on the main thread; a tap elsewhere while the field edits puts
// the keyboard away. Return while a search runs is ignored: one search at a time.

#include "Platform/UIKit/ActivityIndicatorView.h"
#include "Platform/UIKit/GestureRecognizer.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/TapGestureRecognizer.h"
#include "Platform/UIKit/TextField.h"

#include <atomic>
#include <memory>
#include <string>

class TBSideBarSearchView;

class TBSideBarSearchViewDelegate {
public:
    virtual ~TBSideBarSearchViewDelegate() = default;
    // On the search's own thread: must not touch the interface.
    virtual void searchInBackground(TBSideBarSearchView& view) { (void)view; }
    // On the main thread.
    virtual void searchFinished(TBSideBarSearchView& view) { (void)view; }
};

class TBSideBarSearchView : public ui::View, public ui::TextFieldDelegate, public ui::GestureRecognizerDelegate {
    FND_OBJECT()
public:
    TBSideBarSearchView();
    // Call once owned (the field and the recogniser keep weak references to the view).
    void setup();
    static std::shared_ptr<TBSideBarSearchView> make();

    // The given width, 50 high.
    gfx::Size sizeThatFits(gfx::Size size) const override { return {size.width, 50}; }

    bool searching() const;
    void setSearching(bool searching);
    // The field's text, as it was when the search started while one runs (safe off the main thread).
    std::string searchString() const;
    bool isFirstResponder() const { return textField_->isFirstResponder(); }
    bool resignFirstResponder() override { return textField_->resignFirstResponder(); }
    gfx::Image::Ptr backgroundImage() const { return bgImageView_->image(); }
    void setBackgroundImage(gfx::Image::Ptr image);
    gfx::Color textColor() const { return textField_->textColor(); }
    void setTextColor(gfx::Color color) { textField_->setTextColor(color); }
    ui::ActivityIndicatorViewStyle indicatorStyle() const { return indicatorStyle_; }
    void setIndicatorStyle(ui::ActivityIndicatorViewStyle style) { indicatorStyle_ = style; }
    std::shared_ptr<TBSideBarSearchViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TBSideBarSearchViewDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& busyView() const { return busyView_; }
    const std::shared_ptr<ui::TapGestureRecognizer>& tapGestureRecognizer() const { return tapGestureRecognizer_; }

    // ui::TextFieldDelegate
    bool textFieldShouldReturn(ui::TextField& field) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    // ui::GestureRecognizerDelegate: touches inside the view go through.
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;
    void didTapAnywhere(ui::GestureRecognizer* recognizer);

protected:
    void layoutSubviews() override;

private:
    void backgroundSearch();
    void finishedSearch();

    std::shared_ptr<ui::ActivityIndicatorView> busyView_;
    std::shared_ptr<ui::TextField> textField_;
    std::shared_ptr<ui::ImageView> bgImageView_;
    std::shared_ptr<ui::TapGestureRecognizer> tapGestureRecognizer_;
    std::weak_ptr<TBSideBarSearchViewDelegate> delegate_;
    ui::ActivityIndicatorViewStyle indicatorStyle_ = ui::ActivityIndicatorViewStyle::White;
    std::weak_ptr<ui::View> tapWindow_;
    // Set on the main thread when a search starts, read by its thread.
    std::string runningSearch_;
    std::atomic<bool> running_{false};
};
