#include "Classes/Model/QNSettingsGeneral.h"

FND_DEFINE_CLASS(QNSettingsGeneral, "QNSettingsGeneral", fnd::Object, c) {
    c.factory();
    c.decoder();
}

QNSettingsGeneral::QNSettingsGeneral(fnd::Coder& coder)
    : ftpServerEnabled_(coder.decodeBool("ftpServerEnabled")),
      preferDirectLinksWhenSharing_(coder.decodeBool("preferDirectLinksWhenSharing")),
      autoCloudDownload_(true) {}

void QNSettingsGeneral::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeBool(ftpServerEnabled_, "ftpServerEnabled");
    coder.encodeBool(preferDirectLinksWhenSharing_, "preferDirectLinksWhenSharing");
    coder.encodeBool(autoCloudDownload_, "autoCloudDownload");
}
