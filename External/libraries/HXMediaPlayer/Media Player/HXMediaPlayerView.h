#pragma once
// The player screen's root view: the back end's movie view under the transport controls. While a
// second screen is attached, the movie view moves to a window on that screen (an application
// window already there is reused) and the device shows the "TV Connected" message under the
// controls instead; when the screen goes, the movie view comes back. Main thread only.

#include "External/libraries/HXMediaPlayer/Media Player/HXMediaInterfaceView.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaVideoExternalMessageView.h"
#include "Platform/UIKit/Window.h"

#include <memory>

class HXMediaPlayerView : public ui::View {
    FND_OBJECT()
public:
    static std::shared_ptr<HXMediaPlayerView> create(gfx::Rect frame);
    explicit HXMediaPlayerView(gfx::Rect frame);
    ~HXMediaPlayerView() override;

    const std::shared_ptr<HXMediaInterfaceView>& interfaceView() const { return interfaceView_; }
    const ui::View::Ptr& moviePlayerView() const { return moviePlayerView_; }
    void setMoviePlayerView(ui::View::Ptr view);
    const std::shared_ptr<ui::Window>& externalScreenWindow() const { return externalScreenWindow_; }
    const std::shared_ptr<HXMediaVideoExternalMessageView>& externalPlayingMessageView() const {
        return externalPlayingMessageView_;
    }

    void addMovieViewToSuperview();
    static bool externalMonitorSupported() { return true; }
    static bool hasExternalMonitorConnected();
    bool enableExternalMonitor();
    void disableExternalMonitor();

protected:
    void layoutSubviews() override;
    void willMoveToSuperview(const ui::View::Ptr& newSuperview) override;

private:
    void observeScreens();

    std::shared_ptr<HXMediaInterfaceView> interfaceView_;
    ui::View::Ptr moviePlayerView_;
    std::shared_ptr<ui::Window> externalScreenWindow_;
    std::shared_ptr<HXMediaVideoExternalMessageView> externalPlayingMessageView_;
};
