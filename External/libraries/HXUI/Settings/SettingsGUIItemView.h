#pragma once
// A row that shows a view of the screen's own, as high as the view plus its padding.

#include "External/libraries/HXUI/Settings/SettingsGUIItem.h"
#include "Platform/UIKit/View.h"

class SettingsGUIItemView : public SettingsGUIItem {
    FND_OBJECT()
public:
    SettingsGUIItemView();
    explicit SettingsGUIItemView(ui::View::Ptr view);
    ~SettingsGUIItemView() override;

    const ui::View::Ptr& view() const { return view_; }
    void setView(ui::View::Ptr view) { view_ = std::move(view); }
    // 4 centres the view.
    int viewAlignment() const { return viewAlignment_; }
    void setViewAlignment(int alignment) { viewAlignment_ = alignment; }
    const gfx::EdgeInsets& contentPadding() const { return contentPadding_; }
    void setContentPadding(const gfx::EdgeInsets& padding) { contentPadding_ = padding; }
    bool useNormalTableStylings() const { return useNormalTableStylings_; }
    void setUseNormalTableStylings(bool on) { useNormalTableStylings_ = on; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    void loadCell() override;
    void updateCell() override;
    bool hasCustomRowHeight() const override { return true; }
    double customRowHeight() const override;

private:
    ui::View::Ptr view_;
    int viewAlignment_ = 0;
    gfx::EdgeInsets contentPadding_{};
    bool useNormalTableStylings_ = false;
    int tag_ = 0;
};
