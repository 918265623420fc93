#include "Classes/Import/AssetGroup.h"

#include "Platform/Foundation/Text.h"

FND_DEFINE_CLASS(AssetGroup, "AssetGroup", fnd::Object, c) {}

void AssetGroup::populate() {
    if (populated_) return;
    name_ = alGroup_->name();
    type_ = alGroup_->type();
    count_ = static_cast<std::uint32_t>(alGroup_->numberOfAssets());
    image_ = alGroup_->posterImage();
    populated_ = true;
}

bool AssetGroup::sortGroup(AssetGroup& other) {
    populate();
    other.populate();
    for (std::uint32_t first : {svc::PhotoLibraryGroup::kTypeSavedPhotos, svc::PhotoLibraryGroup::kTypePhotoStream}) {
        const bool mine = type_ == first, theirs = other.type_ == first;
        if (mine != theirs) return mine;
        if (mine) break;
    }
    return fnd::text::compare(name_, other.name_, fnd::text::CaseInsensitiveSearch | fnd::text::NumericSearch) ==
           fnd::text::Ordering::Ascending;
}
