/*
 * Checks CShaderPreprocessor and grabDefineExpressions against fixed texts. ppShader keeps the
 * section a block selects and turns that block's kept directives into // comments. Everything it
 * drops becomes one space per character, newlines included, and once any block is present comments
 * are blanked in the same way. A valued define is replaced by its value followed by as many spaces
 * as its name has characters. Malformed directives are reported on stderr, and the tests check
 * both that message and how many blocks were still returned.
 */
#include "render/CShaderPreprocessor.h"

#include <gtest/gtest.h>
#include <string>

using irr::core::stringc;

namespace {
// Builds a fresh preprocessor on each call, so defines never carry over from an earlier call.
std::string pp(const std::string& text, std::initializer_list<std::pair<const char*, const char*>> defines = {})
{
    CShaderPreprocessor preprocessor(nullptr);
    for (const auto& d : defines)
        preprocessor.addShaderDefine(d.first, d.second);
    return preprocessor.ppShader(text.c_str()).c_str();
}

// Width of blanked text in the expected outputs; for example, "##else\nc\n##endif" becomes
// spaces(16).
std::string spaces(size_t n) { return std::string(n, ' '); }
}

struct PpCase {
    const char* what;
    std::string in;
    std::vector<std::pair<const char*, const char*>> defines;
    std::string out;
};

TEST(ShaderPreprocessor, ProcessesTextsAsTable)
{
    const std::string ifElse = "a\n##ifdef VSM\nb\n##else\nc\n##endif\nd";
    // Substitution example: SIZE has four characters, so "XSIZEY" with SIZE = 8 becomes "X8" plus
    // four spaces plus "Y". For N = NN, each N becomes "NN " and is not rescanned, so "N N" gives
    // "NN  NN ".
    const std::vector<PpCase> cases = {
        {"comments stay without a block", "x // note\n/* b */y", {}, "x // note\n/* b */y"},
        {"one block blanks every comment", "x // note\n##ifdef A\ny\n##endif\n/* b\nc\nd */z", {},
         "x " + spaces(7) + "\n" + spaces(19) + "\n" + spaces(11) + "z"},
        {"directive inside a comment is only a comment", "// ##ifdef A\nq", {}, spaces(12) + "\nq"},
        {"defined keeps the first section", ifElse, {{"VSM", ""}},
         "a\n//ifdef VSM\nb\n" + spaces(16) + "\nd"},
        {"undefined keeps the else section", ifElse, {},
         "a\n" + spaces(20) + "\nc\n//endif\nd"},
        {"negation inverts the test", "##ifdef !VSM\nb\n##endif\n", {{"VSM", ""}},
         spaces(22) + "\n"},
        {"blanks and tabs around the name", "##ifdef  \t VSM \t\nb\n##endif\n", {{"VSM", ""}},
         "//ifdef  \t VSM \t\nb\n//endif\n"},
        {"no else, false: everything goes", "x\n##ifdef A\ny\n##endif\nz", {}, "x\n" + spaces(19) + "\nz"},
        {"nested blocks decide by their own names",
         "##ifdef A\n1\n##ifdef B\n2\n##else\n3\n##endif\n4\n##endif\n", {{"A", ""}},
         "//ifdef A\n1\n" + spaces(18) + "\n3\n//endif\n4\n//endif\n"},
        {"valued define is substituted with padding", "for (i < SAMPLE_AMOUNT;)", {{"SAMPLE_AMOUNT", "4"}},
         "for (i < 4" + spaces(13) + ";)"},
        {"substitution also inside longer names", "XSIZEY", {{"SIZE", "8"}}, "X8    Y"},
        {"empty values never change text", "A B A", {{"A", ""}}, "A B A"},
        {"a value holding its name is replaced once", "N N", {{"N", "NN"}}, "NN  NN "},
    };
    // Each case gets its own preprocessor, so the defines of one case never reach the next.
    for (const auto& c : cases) {
        CShaderPreprocessor preprocessor(nullptr);
        for (const auto& d : c.defines)
            preprocessor.addShaderDefine(d.first, d.second);
        EXPECT_EQ(std::string(preprocessor.ppShader(c.in.c_str()).c_str()), c.out) << c.what;
    }
}

TEST(ShaderPreprocessor, ReportsBrokenDirectives)
{
    struct Case {
        const char* text;
        const char* message;
        size_t blocks;
    } cases[] = {
        {"##ifdef A\n1\n##else\n2\n##else\n3\n##endif\n", "duplicate else statements", 0},
        {"##ifdef A\n1\n##ifdef B\n2\n##endif\n", "unmatched if statement", 0},
        {"##ifdef A\n##endif\n##ifdef B", "invalid if statement", 1},
        {"##ifdefA\n##endif\n", "invalid if statement", 0},
    };
    for (const auto& c : cases) {
        // The messages go to stderr, so capture starts before the parse and is collected right
        // after it.
        testing::internal::CaptureStderr();
        stringc text = c.text;
        auto blocks = grabDefineExpressions(text);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << c.text << " gave: " << err;
        // A block that closed before the broken trailing ##ifdef is still returned, which gives a
        // count of 1. The other malformed cases return none.
        EXPECT_EQ(blocks.size(), c.blocks) << c.text;
    }
}

TEST(ShaderPreprocessor, BlockPositionsAndNames)
{
    stringc text = "a\n##ifdef !X\nb\n##else\nc\n##endif\n";
    auto blocks = grabDefineExpressions(text);
    // Offsets are character positions in text. "a\n" puts ##ifdef at 2, the 11-character "##ifdef
    // !X\n" plus "b\n" put ##else at 15, and "##else\n" plus "c\n" put ##endif at 24.
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].m_ifPos, 2);
    EXPECT_EQ(blocks[0].m_elsePos, 15);
    EXPECT_EQ(blocks[0].m_endPos, 24);
    // The leading ! is stripped from the stored name and recorded in m_negated.
    EXPECT_STREQ(blocks[0].m_name.c_str(), "X");
    EXPECT_TRUE(blocks[0].m_negated);
}

TEST(ShaderPreprocessor, ValuedDefineReplacedWhenItsBlockKept)
{
    // The kept directive line is substituted too, so its name also becomes "12 ".
    EXPECT_EQ(pp("##ifdef N\nk = N;\n##endif\n", {{"N", "12"}}), "//ifdef 12 \nk = 12 ;\n//endif\n");
}
