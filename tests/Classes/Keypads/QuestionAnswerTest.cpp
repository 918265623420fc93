#include "Classes/Keypads/Shared/QuestionAnswer.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<QuestionAnswer> answer(const std::string& text) {
    auto qa = std::make_shared<QuestionAnswer>();
    qa->setQuestion("Where were you born?");
    qa->setAnswer(text);
    return qa;
}

TEST(QuestionAnswerTest, AnswersMatchWhateverTheirCaseBlanksAndPunctuation) {
    struct Case {
        const char* stored;
        const char* typed;
        bool matches;
    } cases[] = {
        {"Saint-Étienne!", "saint étienne", true},
        {"Saint-Étienne!", "SAINT ÉTIENNE", true},
        {"O'Neil's (old) farm", "oneils old farm", true},
        {"a/b:c.d,e?f@g<h>i_j=k\\l|m[n]o{p}q`r~s#t$u%v^w\"x&y*z;", "abcdefghijklmnopqrstuvwxyz", true},
        {"Saint-Étienne", "saint étienne city", false},
        {"Paris", "Pari", false},
        {"", "", true},
        {"", " - ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.typed);
        EXPECT_EQ(answer(c.stored)->matchesAnswer(*answer(c.typed)), c.matches);
        EXPECT_EQ(answer(c.typed)->matchesAnswer(*answer(c.stored)), c.matches);
    }
}

TEST(QuestionAnswerTest, ArchivesUnderItsKeys) {
    auto original = answer("Saint-Étienne");
    fnd::Data data = fnd::Coder::archivedData(fnd::ArchiveValue(original));
    ASSERT_FALSE(data.empty());
    auto read = fnd::Coder::unarchiveObject<QuestionAnswer>(data, {"QuestionAnswer"});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->question(), "Where were you born?");
    EXPECT_EQ(read->answer(), "Saint-Étienne");
    std::string bytes(data.begin(), data.end());
    EXPECT_NE(bytes.find("question"), std::string::npos);
    EXPECT_NE(bytes.find("answer"), std::string::npos);
}

} // namespace
