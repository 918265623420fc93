// The screen's side of its thumbnails: the feeder reads the active content controller, the
// items and the loading and importing states through the screen, and answers none once the
// screen has gone.

#include "Classes/Browsing/CollectionViewController.h"
#include "Classes/Browsing/FileListViewController.h"
#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/MediaThumbnailFeeder.h"
#include "Classes/Browsing/MediaViewController.h"

MediaThumbnailFeeder& MediaViewController::thumbnails() {
    if (thumbnails_) return *thumbnails_;
    MediaThumbnailFeeder::Source source;
    const auto weak = weakSelf<MediaViewController>();
    source.content = [weak]() -> std::shared_ptr<MediaContentViewController> {
        auto self = weak.lock();
        return self ? self->presentation_.selectedViewController() : nullptr;
    };
    source.items = [weak](std::size_t from, std::size_t to) {
        auto self = weak.lock();
        return self ? self->listing_.range(from, to) : FileList{};
    };
    source.scrolling = [weak] {
        auto self = weak.lock();
        if (!self) return false;
        const auto& list = self->presentation_.listViewController();
        const auto& grid = self->presentation_.collectionViewController();
        return (list && list->isScrolling()) || (grid && grid->isScrolling());
    };
    source.loading = [weak] {
        auto self = weak.lock();
        return !self || self->loadState_.isLoading();
    };
    source.importing = [weak] {
        auto self = weak.lock();
        return self && self->toolbar_.importing();
    };
    thumbnails_ = std::make_shared<MediaThumbnailFeeder>(std::move(source));
    return *thumbnails_;
}
