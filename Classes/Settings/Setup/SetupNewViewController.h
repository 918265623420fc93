#pragma once
// The New Setup page. When iCloud is on and already holds accounts it first warns, naming them,
// that going on leaves them behind (state 0); otherwise, and for good once past the warning, it
// explains the PIN about to be set (state 1). Next is enabled from the start.

#include "Classes/Settings/Setup/SetupViewController.h"

class SetupNewViewController : public SetupViewController {
    FND_OBJECT()
public:
    enum State : int { StateCloudWarning = 0, StatePinInfo = 1 };

    using SetupViewController::SetupViewController;
    ~SetupNewViewController() override;

    int state() const { return state_; }

    void viewDidLoad() override;
    void loadSections() override;
    Sections getHasCloudSections();
    Sections getPinInfoSections();
    SettingsGUISection::Ptr sectionCloudText();
    SettingsGUISection::Ptr sectionPinText();
    void actionNext() override;

private:
    int state_ = StateCloudWarning;
};
