#pragma once
// Reads a reply document of the messaging service into an RMResponse, element by element:
//   "status" (code, message)            the reply's status
//   "message" (id, title, url, closeButtonDelay)
//                                       a message: a web page when it has a url, else an alert
//   "content"                           the current message's text
//   "action" (text, style, shouldExit)  a button of the current alert message
//   "link" (type, url)                  where the current action leads
//   "display" (type, id)                an instruction to show a message
//   "property" (key, type)              an application property, typed: "integer" a 32-bit
//                                       number, "float" a real, "bool" the real 1.0 or 0.0 from
//                                       the text's truth value, anything else the text
// Other elements are ignored. An element's text is what comes between its start tag and the next
// tag, so text with markup inside ends empty; CDATA sections are not text. Unknown action styles
// and link types drop the action or link. A document that is not well-formed leaves what was
// read before the error.

#include "External/libraries/Relaymark/RMAction.h"
#include "External/libraries/Relaymark/RMResponse.h"
#include "Platform/Foundation/XMLParser.h"

#include <map>
#include <optional>
#include <string>

class RMResponseParser : public fnd::XMLParserDelegate {
public:
    explicit RMResponseParser(RMResponse& response) : response_(response) {}

    // True when the whole document was read.
    bool parse(const std::string& document);

    void didStartElement(fnd::XMLParser&, const std::string& name,
                         const std::map<std::string, std::string>& attributes) override;
    void didEndElement(fnd::XMLParser&, const std::string& name) override;
    void foundCharacters(fnd::XMLParser&, const std::string& text) override;

private:
    using Attributes = std::map<std::string, std::string>;

    void startStatus(const Attributes& attributes);
    void startMessage(const Attributes& attributes);
    void endMessage();
    void endContent();
    void startAction(const Attributes& attributes);
    void endAction();
    void startLink(const Attributes& attributes);
    void endLink();
    void startDisplay(const Attributes& attributes);
    void startProperty(const Attributes& attributes);
    void endProperty();

    RMResponse& response_;
    std::string currentElement_;
    std::string currentString_;
    bool collecting_ = false; // characters count only until the next end tag
    std::shared_ptr<RMMessage> currentMessage_;
    std::optional<RMAction> currentAction_;
    std::optional<RMLink> currentLink_;
    Attributes propertyAttributes_;
};
