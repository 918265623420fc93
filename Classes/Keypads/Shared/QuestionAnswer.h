#pragma once
// A security question with its answer, and a forgiving comparison of answers: letter case,
// blanks and common punctuation do not count.
//
// Keyed archive: "question" and "answer" (text).

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"

#include <string>
#include <string_view>

class QuestionAnswer : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    QuestionAnswer() = default;
    explicit QuestionAnswer(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    // The text without blanks and the punctuation / : . , ! ? @ < > _ ( ) - + = \ | [ ] { } ` ~ #
    // $ % ^ " & * ; ' and lower-cased.
    static std::string normaliseString(std::string_view text);
    // Whether the other answer equals this one once both are normalised.
    bool matchesAnswer(const QuestionAnswer& other) const;

    const std::string& question() const { return question_; }
    void setQuestion(std::string question) { question_ = std::move(question); }
    const std::string& answer() const { return answer_; }
    void setAnswer(std::string answer) { answer_ = std::move(answer); }

private:
    std::string question_;
    std::string answer_;
};
