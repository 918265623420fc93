#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayerPellomar.h"

#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/DispatchQueue.h"

HXMPlayerPellomar::HXMPlayerPellomar(HXMediaFile::Ptr mediaFile) : HXMPlayerMPMovie(std::move(mediaFile)) {}

void HXMPlayerPellomar::setupMoviePlayer() {
    if (hasPlayer()) return;
    // One address request at a time: a second prepare while one runs changes nothing.
    if (preventTeardown()) return;
    setLoading(true);
    if (auto d = delegate()) d->playerWillLoad(*this);
    auto file = std::dynamic_pointer_cast<File>(mediaFile()->userInfo());
    if (!mediaFile()->url() || !file) {
        failedLoad();
        return;
    }
    // Held from now, not from when the job starts: a teardown asked for before the queue picks
    // the job up must wait for the answer too.
    setPreventTeardown(true);
    auto self = std::static_pointer_cast<HXMPlayerPellomar>(shared_from_this());
    fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Background)->async([self, file] {
        std::optional<std::string> address;
        if (auto server = InterfaceEngine::sharedInstance().currentInterface()) address = server->playFile(*file);
        fnd::DispatchQueue::main()->async([self, address] { self->addressArrived(address); });
    });
}

void HXMPlayerPellomar::addressArrived(const std::optional<std::string>& address) {
    setPreventTeardown(false);
    // The screen moved on meanwhile; its next retry tears this back end down.
    if (teardownWasCalled()) return;
    std::optional<fnd::URL> url;
    if (address) url = fnd::URL::parse(*address);
    if (!url) {
        failedLoad();
        return;
    }
    observeNotifications();
    makeMoviePlayer(*url, false);
}
