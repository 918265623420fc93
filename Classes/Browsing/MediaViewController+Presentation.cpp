// The screen's side of its presentation (MediaPresentation): the style it shows and the account's
// stored view choices it reads.

#include "Classes/Browsing/MediaViewController.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNMediaControllerState.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsApplicationState.h"
#include "Classes/Model/QNSettingsSecurity.h"

#include <cmath>

int MediaViewController::activeViewStyle() {
    const int style = presentation_.viewStyle();
    if (style == ViewStyleGrid || style == ViewStyleList) return style;
    if (listing_.count() == 0) return ViewStyleList;
    const auto& counts = listing_.counts();
    const auto half = static_cast<std::int32_t>(std::ceil(counts.totalCount * 0.5));
    if (counts.pictureCount >= half) return ViewStyleGrid;
    if (counts.videoCount > half) return ViewStyleList;
    if (counts.convertCount == counts.totalCount) return ViewStyleList;
    return ViewStyleGrid;
}

void MediaViewController::setViewStyle(int style) {
    presentation_.storeViewStyle(style);
    presentation_.refresh(true);
    presentation_.saveViewOptions();
    toolbar_.showStyle(style);
}

std::shared_ptr<QNMediaControllerState> MediaViewController::mediaControllerState() {
    const auto& security = QNSettings::sharedInstance().security();
    const auto account = security ? security->currentAccount() : nullptr;
    const auto state = account ? account->applicationState() : nullptr;
    return state ? state->mediaController() : nullptr;
}
