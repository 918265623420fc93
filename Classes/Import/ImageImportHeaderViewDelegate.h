#pragma once
// Told when the header's badge (the remove button on the thumbnail) is tapped; optional.

class ImageImportHeaderView;

class ImageImportHeaderViewDelegate {
public:
    virtual ~ImageImportHeaderViewDelegate() = default;
    virtual void imageImportHeaderDidSelectAccessory(ImageImportHeaderView& header) { (void)header; }
};
