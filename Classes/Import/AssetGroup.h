#pragma once
// One album of the album list: the library's group (its filter already set) and the facts the
// list shows, read the first time they are needed.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Services/PhotoLibraryGroup.h"

#include <cstdint>
#include <memory>
#include <string>

class AssetGroup : public fnd::Object {
    FND_OBJECT()
public:
    explicit AssetGroup(std::shared_ptr<svc::PhotoLibraryGroup> group) : alGroup_(std::move(group)) {}

    const std::shared_ptr<svc::PhotoLibraryGroup>& alGroup() const { return alGroup_; }
    const std::string& name() const { return name_; }
    std::uint32_t type() const { return type_; }
    std::uint32_t count() const { return count_; }
    const gfx::Image::Ptr& image() const { return image_; }
    bool populated() const { return populated_; }

    void populate();
    // Saved photos first, then the photo stream, then by name as people sort them (case-insensitive,
    // numbers by value).
    bool sortGroup(AssetGroup& other);

private:
    std::shared_ptr<svc::PhotoLibraryGroup> alGroup_;
    std::string name_;
    std::uint32_t type_ = 0;
    std::uint32_t count_ = 0;
    gfx::Image::Ptr image_;
    bool populated_ = false;
};
