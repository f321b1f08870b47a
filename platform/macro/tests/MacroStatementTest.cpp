/*
 * Checks the parser of single macro lines without running anything: accepted lines are compared
 * with the members, the put flag and the typed arguments they should give, and refused ones must
 * throw std::invalid_argument. Empty and comment lines are a third outcome, an empty optional and
 * no error.
 */
#include "platform/macro/MacroStatement.h"

#include "platform/Utf.h"
#include "platform/testing/CommaLocale.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using platform::macro::EnumName;
using platform::macro::MacroValue;
using platform::macro::ParseMacroStatement;

class MacroStatementTest : public platform::testing::HermeticTest {};

TEST_F(MacroStatementTest, StatementsReadAlikeUnderADecimalCommaLocale) {
    // With a decimal comma in force, a parser that followed the locale would misread "-0.5" or
    // "1.25, .5".
    platform::testing::ScopedCommaLocale locale(Root());
    const struct {
        const wchar_t* line;
        std::vector<std::wstring> members;
        bool isPut;
        std::vector<MacroValue> arguments;
    } cases[] = {
        {L"Experiments.Add", {L"Experiments", L"Add"}, false, {}},
        {L"\tBeep   ' a comment", {L"Beep"}, false, {}},
        {L"A.B.C.Level = -12", {L"A", L"B", L"C", L"Level"}, true, {-12}},
        {L"Hardware.SetPhase -0.5", {L"Hardware", L"SetPhase"}, false, {-0.5}},
        {L"X.Move +1.25, .5, 3", {L"X", L"Move"}, false, {1.25, 0.5, 3}},
        {L"Experiments.Open \"a\"\"b 'c\"", {L"Experiments", L"Open"}, false, {std::wstring(L"a\"b 'c")}},
        {L"X.Name = \"\"", {L"X", L"Name"}, true, {std::wstring()}},
        {L"Scanner.StartSingleScan true, FALSE", {L"Scanner", L"StartSingleScan"}, false, {true, false}},
        {L"X.SetMode eFast", {L"X", L"SetMode"}, false, {EnumName{L"eFast"}}},
        {L"X.Big 3000000000", {L"X", L"Big"}, false, {3000000000.0}},
    };
    for (const auto& c : cases) {
        const auto statement = ParseMacroStatement(c.line);
        ASSERT_TRUE(statement) << c.line;
        EXPECT_EQ(statement->members, c.members) << c.line;
        EXPECT_EQ(statement->isPut, c.isPut) << c.line;
        // Variants are equal only if they hold the same type, so this also checks the kind of each
        // argument: -12 must be an int32_t, while 3000000000 exceeds that type's maximum of
        // 2147483647 and must come back as a double.
        EXPECT_EQ(statement->arguments, c.arguments) << c.line;
    }
    EXPECT_FALSE(ParseMacroStatement(L""));
    EXPECT_FALSE(ParseMacroStatement(L"   ' Macro recorded"));
}

TEST_F(MacroStatementTest, LinesTheLanguageDoesNotAllowAreRefused) {
    // Both built lines go one past their limit of 16: "A" plus sixteen ".B" makes 17 members, and
    // "1" plus sixteen more makes 17 arguments.
    std::wstring deep = L"A";
    for (int i = 0; i < 16; ++i)
        deep += L".B";
    std::wstring many = L"A.B 1";
    for (int i = 0; i < 16; ++i)
        many += L", 1";
    for (const std::wstring& line :
         {std::wstring(L"A.B \"open"), std::wstring(L"A. = 1"), std::wstring(L"A.B = 1, 2"),
          std::wstring(L"A.B 1 2"), std::wstring(L"A.B -"), std::wstring(L"A.B 1,5e"), std::wstring(L"1.B"),
          std::wstring(L"A.B = "), deep, many})
        EXPECT_THROW(ParseMacroStatement(line), std::invalid_argument) << platform::WideToUtf8(line);
}

} // namespace
