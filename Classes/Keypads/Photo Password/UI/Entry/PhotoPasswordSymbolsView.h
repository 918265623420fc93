#pragma once
// The strip of three symbols under a photo password's picture: the kinds of the gestures drawn
// so far, and the next one cycling through the kinds.

#include "Classes/Keypads/Photo Password/UI/Entry/PhotoPasswordSymbolView.h"
#include "Classes/Model/Shapes/GestureShape.h"
#include "Platform/UIKit/View.h"

#include <array>
#include <memory>
#include <vector>

class PhotoPasswordSymbolsView : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kSymbolSide = 69;

    explicit PhotoPasswordSymbolsView(ui::Rect frame = {});

    const std::array<std::shared_ptr<PhotoPasswordSymbolView>, 3>& symbolViews() const { return symbolViews_; }
    // The shapes drawn so far, in order (empty: none).
    void setSymbolState(const std::vector<std::shared_ptr<GestureShape>>& shapes);

protected:
    void layoutSubviews() override;

private:
    std::array<std::shared_ptr<PhotoPasswordSymbolView>, 3> symbolViews_;
};
