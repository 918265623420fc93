#pragma once
// The content of the panel the in-place editor opens under an item: the name field (when the
// name is edited in the panel) and, for a root folder of the local library, the choice whether the
// folder is part of the device backup with a line saying what that means.
//
// Options (a bit set, as the editor passes them): 2 the name field is in the panel, 4 the backup
// choice is shown. The name field is always made, so the editor can read it either way.
//
// Main thread only.

#include "Platform/UIKit/View.h"

#include <memory>

namespace ui {
class Label;
class SegmentedControl;
class TextField;
} // namespace ui

class InLineEditView : public ui::View {
    FND_OBJECT()
public:
    static constexpr unsigned kOptionNameField = 2;
    static constexpr unsigned kOptionBackup = 4;

    explicit InLineEditView(unsigned options);

    // The given width; the height the options need on the layout in use.
    gfx::Size sizeThatFits(gfx::Size size) const override;
    // Describes what the selected backup segment means (0: not backed up, 1: backed up).
    void updateBackupLabel();

    unsigned options() const { return options_; }
    const std::shared_ptr<ui::TextField>& nameEdit() const { return nameEdit_; }
    const std::shared_ptr<ui::SegmentedControl>& backupControl() const { return backupControl_; }
    const std::shared_ptr<ui::Label>& backupLabel() const { return backupLabel_; }

protected:
    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    void layoutSubviewsForiPad();
    void layoutSubviewsForiPhone();

    unsigned options_ = 0;
    std::shared_ptr<ui::TextField> nameEdit_;
    std::shared_ptr<ui::SegmentedControl> backupControl_;
    std::shared_ptr<ui::Label> backupLabel_;
    bool wired_ = false;
};
