#pragma once
// The empty-state view with its picture turning, shown while a list loads.

#include "Classes/Info Slides/EmptyMessageView.h"

class LoadingMessageView : public EmptyMessageView {
    FND_OBJECT()
public:
    static std::shared_ptr<LoadingMessageView> loadingMessageWithTitle(std::optional<std::string> title,
                                                                       std::optional<std::string> imageName,
                                                                       std::optional<std::string> helpFile);

    using EmptyMessageView::EmptyMessageView;
};
