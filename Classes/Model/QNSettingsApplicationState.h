#pragma once
// An account's saved browse state: the sort and view choices of the vault's folder screens, of the
// root list and of the streaming server's folder screens, and where the streaming root and the
// conversion list sit in the custom order of the folder list (-1: nowhere yet).
//
// Keyed archive: "mediaController", "mediaControllerRoot", "mediaControllerStreaming"
// (QNMediaControllerState), "streamingCustomSortIndex", "conversionCustomSortIndex" (integers).
// Reading an older archive: a missing state stays a fresh one, a missing index stays -1.

#include "Classes/Model/QNMediaControllerState.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"

#include <cstdint>
#include <memory>

class QNSettingsApplicationState : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    QNSettingsApplicationState() = default;
    explicit QNSettingsApplicationState(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    const std::shared_ptr<QNMediaControllerState>& mediaController() const { return mediaController_; }
    void setMediaController(std::shared_ptr<QNMediaControllerState> state) {
        mediaController_ = std::move(state);
    }
    const std::shared_ptr<QNMediaControllerState>& mediaControllerRoot() const {
        return mediaControllerRoot_;
    }
    void setMediaControllerRoot(std::shared_ptr<QNMediaControllerState> state) {
        mediaControllerRoot_ = std::move(state);
    }
    const std::shared_ptr<QNMediaControllerState>& mediaControllerStreaming() const {
        return mediaControllerStreaming_;
    }
    void setMediaControllerStreaming(std::shared_ptr<QNMediaControllerState> state) {
        mediaControllerStreaming_ = std::move(state);
    }
    std::int32_t streamingCustomSortIndex() const { return streamingCustomSortIndex_; }
    void setStreamingCustomSortIndex(std::int32_t index) { streamingCustomSortIndex_ = index; }
    std::int32_t conversionCustomSortIndex() const { return conversionCustomSortIndex_; }
    void setConversionCustomSortIndex(std::int32_t index) { conversionCustomSortIndex_ = index; }

private:
    std::shared_ptr<QNMediaControllerState> mediaController_ = std::make_shared<QNMediaControllerState>();
    std::shared_ptr<QNMediaControllerState> mediaControllerRoot_ = std::make_shared<QNMediaControllerState>();
    std::shared_ptr<QNMediaControllerState> mediaControllerStreaming_ =
        std::make_shared<QNMediaControllerState>();
    std::int32_t streamingCustomSortIndex_ = -1;
    std::int32_t conversionCustomSortIndex_ = -1;
};
