#include "External/Pellomar/PellomarData/ServerHost.h"

#include "Platform/Foundation/Format.h"

FND_DEFINE_CLASS(ServerHost, "ServerHost", fnd::Object, c) {
    c.factory();
    c.decoder();
}

ServerHost::ServerHost(fnd::Coder& coder)
    : host_(coder.decodeText("host")), name_(coder.decodeText("name")), port_(coder.decodeInt("port")) {
    if (coder.containsValueForKey("lookupName")) lookupName_ = coder.decodeText("lookupName");
}

void ServerHost::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeText(host_, "host");
    coder.encodeText(name_, "name");
    coder.encodeInt(port_, "port");
}

std::string ServerHost::description() const { return fnd::format("%@ %@ %i", host_, name_, port_); }
