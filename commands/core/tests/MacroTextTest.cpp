/*
 * Compares quoted texts with the expected ones; in the last case the line ends go and two quotes
 * become four, and the empty text stays empty.
 */
#include "commands/core/MacroText.h"

#include <gtest/gtest.h>

namespace {

TEST(MacroTextTest, QuotesAreDoubledAndLineEndsDropped) {
    const struct {
        const wchar_t* text;
        const wchar_t* quoted;
    } cases[] = {
        {L"", L""},
        {L"/data/run1.xvk", L"/data/run1.xvk"},
        {L"a\"b", L"a\"\"b"},
        {L"a\"b\nExperiments.Add.xvk", L"a\"\"bExperiments.Add.xvk"},
        {L"\r\n\"\"", L"\"\"\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuoteMacroText(c.text), CString(c.quoted)) << CString(c.text).ToUtf8();
}

} // namespace
