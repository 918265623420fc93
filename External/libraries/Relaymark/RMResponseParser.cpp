#include "External/libraries/Relaymark/RMResponseParser.h"

#include "Platform/Foundation/Text.h"

bool RMResponseParser::parse(const std::string& document) {
    fnd::XMLParser parser(document);
    return parser.parse(*this);
}

void RMResponseParser::didStartElement(fnd::XMLParser&, const std::string& name,
                                       const std::map<std::string, std::string>& attributes) {
    currentElement_ = name;
    currentString_.clear();
    if (name == "status")
        startStatus(attributes);
    else if (name == "property")
        startProperty(attributes);
}

void RMResponseParser::didEndElement(fnd::XMLParser&, const std::string& name) {
    if (name == "property") endProperty();
    currentElement_.clear();
}

void RMResponseParser::foundCharacters(fnd::XMLParser&, const std::string& text) {
    currentString_ += text;
}

void RMResponseParser::foundCDATA(fnd::XMLParser&, const std::string& text) {
    currentString_ += text;
}

void RMResponseParser::startStatus(const std::map<std::string, std::string>& attributes) {
    RMStatus status;
    if (auto code = attributes.find("code"); code != attributes.end())
        status.code = fnd::Value(code->second).intValue();
    if (auto message = attributes.find("message"); message != attributes.end())
        status.message = message->second;
    response_.status = status;
}

void RMResponseParser::startProperty(const std::map<std::string, std::string>& attributes) {
    propertyAttributes_ = attributes;
}

void RMResponseParser::endProperty() {
    auto key = propertyAttributes_.find("key");
    if (key == propertyAttributes_.end()) return;
    auto typeFound = propertyAttributes_.find("type");
    std::string type = typeFound == propertyAttributes_.end() ? std::string() : typeFound->second;
    fnd::Value text(currentString_);
    fnd::Value value;
    if (type == "integer")
        value = fnd::Value(text.intValue());
    else if (type == "float")
        value = fnd::Value(text.doubleValue());
    else if (type == "bool")
        value = fnd::Value(text.boolValue() ? 1.0 : 0.0);
    else
        value = text;
    response_.properties.insert_or_assign(key->second, std::move(value));
    propertyAttributes_.clear();
}
