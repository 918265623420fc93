#include "Classes/Info Slides/LoadingMessageView.h"

FND_DEFINE_CLASS(LoadingMessageView, "LoadingMessageView", EmptyMessageView, c) {
    c.factory();
}

std::shared_ptr<LoadingMessageView> LoadingMessageView::loadingMessageWithTitle(
    std::optional<std::string> title, std::optional<std::string> imageName, std::optional<std::string> helpFile) {
    auto view = std::make_shared<LoadingMessageView>();
    view->setTitle(std::move(title));
    view->setSubTitle(std::string());
    view->setImageName(std::move(imageName));
    view->setHelpFile(std::move(helpFile));
    view->setSpinImage(true);
    return view;
}
