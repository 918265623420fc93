// Settings › Morwenth Sharing before the device is registered: the service's logo, drawn light, sits
// on the service's dark band and reads there, not white on the light settings table.
#include "journeys/Journey.h"
#include "support/MorwenthService.h"
#include "support/ScreenChecks.h"

#include "Platform/Foundation/Bundle.h"

namespace journeys {

JOURNEY(SharingLogo) {
    testsupport::MorwenthService service;
    account("Ann", "1234");
    launch();
    unlockWith("1234");
    waitFor("Photos");
    openSettingsRow(fnd::localized("Morwenth"));
    waitFor("morwenth-logo");
    waitForQuiet();
    step("unregistered");
    const Element logo = find("morwenth-logo", false);
    check(testsupport::pixelsStandingOut(*screenshot(), logo.screenRect(), 0.5) >= 300,
          "the service's logo stands out from its row");
}

} // namespace journeys
