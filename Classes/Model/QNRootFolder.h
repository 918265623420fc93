#pragma once
// The root of a store as the destination picker shows it: a folder whose relative path is the
// store's root (""), which has no thumbnail and never loads its own list; purging it reloads the
// account's root folders instead.

#include "Classes/Model/Folder.h"

class QNRootFolder : public Folder {
    FND_OBJECT()
public:
    QNRootFolder() = default;

    std::string relativePath() const override { return ""; }
    gfx::Image::Ptr getThumbnailImage() override { return nullptr; }
    void purgeSubItems() override;
};
