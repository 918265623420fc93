#pragma once
// A notification the application shows the user itself: text, an action title, a sound, a badge
// number and the caller's values, shown now or at a date. There is no notification centre to
// show it in; the application records what it was asked to show and schedule.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Value.h"

#include <optional>
#include <string>

namespace ui {

inline constexpr const char* LocalNotificationDefaultSoundName = "UILocalNotificationDefaultSoundName";

class LocalNotification : public fnd::Object {
    FND_OBJECT()
public:
    LocalNotification() = default;

    const std::optional<fnd::Date>& fireDate() const { return fireDate_; }
    void setFireDate(std::optional<fnd::Date> d) { fireDate_ = d; }
    const std::string& alertBody() const { return alertBody_; }
    void setAlertBody(std::string s) { alertBody_ = std::move(s); }
    const std::string& alertAction() const { return alertAction_; }
    void setAlertAction(std::string s) { alertAction_ = std::move(s); }
    const std::string& soundName() const { return soundName_; }
    void setSoundName(std::string s) { soundName_ = std::move(s); }
    int applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int n) { badge_ = n; }
    const fnd::Dictionary& userInfo() const { return userInfo_; }
    void setUserInfo(fnd::Dictionary d) { userInfo_ = std::move(d); }

private:
    std::optional<fnd::Date> fireDate_;
    std::string alertBody_;
    std::string alertAction_;
    std::string soundName_;
    int badge_ = 0;
    fnd::Dictionary userInfo_;
};

} // namespace ui
