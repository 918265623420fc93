#pragma once
// What a player back end reports to the player screen. Every message is required and arrives on
// the main thread with the back end as its argument.

class HXMPlayer;

class HXMPlayerDelegate {
public:
    virtual ~HXMPlayerDelegate() = default;

    virtual void playerWillLoad(HXMPlayer& player) = 0;
    virtual void playerDidLoad(HXMPlayer& player) = 0;
    virtual void playerFailedLoad(HXMPlayer& player) = 0;
    virtual void playerDidFinish(HXMPlayer& player) = 0;
    virtual void playerWillTeardown(HXMPlayer& player) = 0;
    virtual void playerDidTeardown(HXMPlayer& player) = 0;
    virtual void playerDidUpdatePlaybackState(HXMPlayer& player) = 0;
    virtual void playerDidUpdateLoadState(HXMPlayer& player) = 0;
    virtual void playerUpdatedDuration(HXMPlayer& player) = 0;
    virtual void playerUpdatedCurrentPlaybackTime(HXMPlayer& player) = 0;
    virtual void playerUpdatedNaturalSize(HXMPlayer& player) = 0;
    virtual void playerAirplayActiveChanged(HXMPlayer& player) = 0;
};
