#pragma once
// Reads a reply document of the messaging service into an RMResponse, element by element:
// "status" (attributes code and message) sets the status; "property" (attributes key and type)
// stores its text under the key, typed: "integer" a 32-bit number, "float" a real, "bool" the
// real 1.0 or 0.0 from the text's truth value, anything else the text. Other elements are
// ignored. A document that is not well-formed leaves what was read before the error.

#include "External/libraries/Relaymark/RMResponse.h"
#include "Platform/Foundation/XMLParser.h"

#include <map>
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
    void foundCDATA(fnd::XMLParser&, const std::string& text) override;

private:
    void startStatus(const std::map<std::string, std::string>& attributes);
    void startProperty(const std::map<std::string, std::string>& attributes);
    void endProperty();

    RMResponse& response_;
    std::string currentElement_;
    std::string currentString_;
    std::map<std::string, std::string> propertyAttributes_;
};
