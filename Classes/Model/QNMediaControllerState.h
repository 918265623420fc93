#pragma once
// The last sort and view choices of one kind of browsing screen.
//
// Keyed archive: "sortMode", "sortOrder", "viewStyle" (integers; absent reads 0).

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"

#include <cstdint>

class QNMediaControllerState : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    enum ViewStyle : std::int32_t {
        ViewStyleGrid = 0, // a screen without a grid shows a list for it
        ViewStyleList = 1,
    };

    QNMediaControllerState() = default;
    explicit QNMediaControllerState(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    std::int32_t sortMode() const { return sortMode_; }
    void setSortMode(std::int32_t sortMode) { sortMode_ = sortMode; }
    std::int32_t sortOrder() const { return sortOrder_; }
    void setSortOrder(std::int32_t sortOrder) { sortOrder_ = sortOrder; }
    std::int32_t viewStyle() const { return viewStyle_; }
    void setViewStyle(std::int32_t viewStyle) { viewStyle_ = viewStyle; }

private:
    std::int32_t sortMode_ = 0;
    std::int32_t sortOrder_ = 0;
    std::int32_t viewStyle_ = 0;
};
