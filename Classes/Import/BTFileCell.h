#pragma once
// A row of the transfer screens: the file's title, a progress bar, and a line saying how far the
// file has come. Main thread only.

#include "Platform/UIKit/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
class ProgressView;
}

class BluetoothFile;

class BTFileCell : public ui::TableViewCell {
    FND_OBJECT()
public:
    BTFileCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
    ~BTFileCell() override;

    // The title is the cell's own text label (bold 15 points).
    std::shared_ptr<ui::Label> subtitleLabel() const { return subtitleLabel_; }
    std::shared_ptr<ui::ProgressView> currentProgress() const { return currentProgress_; }
    std::shared_ptr<ui::ImageView> fileImage() const { return fileImage_; }
    void setFileImage(std::shared_ptr<ui::ImageView> view) { fileImage_ = std::move(view); }

    static constexpr double kRowHeight = 62;

    // Shows the file: its title, its progress, and "Pending..", "<verb> n/m KB" or "Complete" by
    // its percentage (the line is left alone above 100 %).
    void showFile(const BluetoothFile& file, const std::string& verb);
    // The row's surface colour from the shared look.
    void applyLook();

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> subtitleLabel_;
    std::shared_ptr<ui::ProgressView> currentProgress_;
    std::shared_ptr<ui::ImageView> fileImage_;
};
