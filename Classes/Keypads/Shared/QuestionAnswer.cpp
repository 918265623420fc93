#include "Classes/Keypads/Shared/QuestionAnswer.h"

#include "Platform/Foundation/Text.h"

FND_DEFINE_CLASS(QuestionAnswer, "QuestionAnswer", fnd::Object, c) {
    c.factory();
    c.decoder();
}

QuestionAnswer::QuestionAnswer(fnd::Coder& coder)
    : question_(coder.decodeText("question")), answer_(coder.decodeText("answer")) {}

void QuestionAnswer::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeText(question_, "question");
    coder.encodeText(answer_, "answer");
}

std::string QuestionAnswer::normaliseString(std::string_view text) {
    static constexpr std::string_view kIgnored = "/:.,!?@<>_()-+=\\|[]{}`~#$%^\"&*;' ";
    std::string kept;
    kept.reserve(text.size());
    for (char c : text)
        if (kIgnored.find(c) == std::string_view::npos) kept += c;
    return fnd::text::lowercaseString(kept);
}

bool QuestionAnswer::matchesAnswer(const QuestionAnswer& other) const {
    return normaliseString(other.answer()) == normaliseString(answer_);
}
