#include "External/libraries/Relaymark/RMResponseParser.h"

#include "External/libraries/Relaymark/RMAlertMessage.h"
#include "External/libraries/Relaymark/RMHTMLMessage.h"
#include "Platform/Foundation/Text.h"

namespace {

const std::string* attribute(const std::map<std::string, std::string>& attributes, const char* name) {
    auto found = attributes.find(name);
    return found == attributes.end() ? nullptr : &found->second;
}

std::int32_t intAttribute(const std::map<std::string, std::string>& attributes, const char* name) {
    const std::string* text = attribute(attributes, name);
    return text ? fnd::Value(*text).intValue() : 0;
}

} // namespace

bool RMResponseParser::parse(const std::string& document) {
    fnd::XMLParser parser(document);
    return parser.parse(*this);
}

void RMResponseParser::didStartElement(fnd::XMLParser&, const std::string& name, const Attributes& attributes) {
    currentString_.clear();
    collecting_ = true;
    currentElement_ = name;
    if (name == "status")
        startStatus(attributes);
    else if (name == "message")
        startMessage(attributes);
    else if (name == "action")
        startAction(attributes);
    else if (name == "link")
        startLink(attributes);
    else if (name == "display")
        startDisplay(attributes);
    else if (name == "property")
        startProperty(attributes);
}

void RMResponseParser::didEndElement(fnd::XMLParser&, const std::string& name) {
    if (name == "message")
        endMessage();
    else if (name == "content")
        endContent();
    else if (name == "action")
        endAction();
    else if (name == "link")
        endLink();
    else if (name == "property")
        endProperty();
    currentElement_.clear();
    currentString_.clear();
    collecting_ = false;
}

void RMResponseParser::foundCharacters(fnd::XMLParser&, const std::string& text) {
    if (collecting_) currentString_ += text;
}

void RMResponseParser::startStatus(const Attributes& attributes) {
    RMStatus status;
    status.code = intAttribute(attributes, "code");
    if (const std::string* message = attribute(attributes, "message")) status.message = *message;
    response_.status = status;
}

void RMResponseParser::startMessage(const Attributes& attributes) {
    if (const std::string* url = attribute(attributes, "url")) {
        auto page = std::make_shared<RMHTMLMessage>();
        page->url = *url;
        page->closeButtonDelay = intAttribute(attributes, "closeButtonDelay");
        currentMessage_ = page;
    } else {
        currentMessage_ = std::make_shared<RMAlertMessage>();
    }
    currentMessage_->identifier = intAttribute(attributes, "id");
    if (const std::string* title = attribute(attributes, "title"); title && !title->empty())
        currentMessage_->title = *title;
}

void RMResponseParser::endMessage() {
    if (currentMessage_) response_.messages.push_back(std::move(currentMessage_));
    currentMessage_.reset();
}

void RMResponseParser::endContent() {
    if (currentMessage_) currentMessage_->content = currentString_;
}

void RMResponseParser::startAction(const Attributes& attributes) {
    currentAction_.reset();
    const std::string* style = attribute(attributes, "style");
    const std::string* exit = attribute(attributes, "shouldExit");
    RMAction action;
    if (const std::string* text = attribute(attributes, "text")) action.text = *text;
    if (exit && *exit == "1") {
        action.shouldExit = true;
        action.style = RMAction::Button;
    } else if (style && *style == "ok") {
        action.style = RMAction::Ok;
    } else if (style && *style == "cancel") {
        action.style = RMAction::Cancel;
    } else if (style && *style == "button") {
        action.style = RMAction::Button;
    } else {
        return; // an unknown style drops the action
    }
    currentAction_ = action;
}

void RMResponseParser::endAction() {
    if (auto* alert = dynamic_cast<RMAlertMessage*>(currentMessage_.get()); alert && currentAction_)
        alert->actions.push_back(*currentAction_);
    currentAction_.reset();
}

void RMResponseParser::startLink(const Attributes& attributes) {
    currentLink_.reset();
    const std::string* type = attribute(attributes, "type");
    RMLink link;
    if (const std::string* url = attribute(attributes, "url")) link.url = *url;
    if (type && *type == "external")
        link.type = RMLink::External;
    else if (type && *type == "callback")
        link.type = RMLink::Callback;
    else if (type && *type == "internal")
        link.type = RMLink::Internal;
    else
        return; // an unknown type drops the link
    currentLink_ = link;
}

void RMResponseParser::endLink() {
    if (currentAction_ && currentLink_) currentAction_->link = *currentLink_;
    currentLink_.reset();
}

void RMResponseParser::startDisplay(const Attributes& attributes) {
    RMDisplay display;
    display.identifier = intAttribute(attributes, "id");
    response_.appItems.push_back(display);
}

void RMResponseParser::startProperty(const Attributes& attributes) {
    propertyAttributes_ = attributes;
}

void RMResponseParser::endProperty() {
    const std::string* key = attribute(propertyAttributes_, "key");
    if (!key) return;
    const std::string* typeText = attribute(propertyAttributes_, "type");
    const std::string type = typeText ? *typeText : std::string();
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
    response_.properties.insert_or_assign(*key, std::move(value));
    propertyAttributes_.clear();
}
