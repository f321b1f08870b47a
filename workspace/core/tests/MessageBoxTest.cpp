/*
 * Checks how one style word controls a message box: its buttons, icon, caption, log entry and
 * answer. ShowMessageBox translates the word into a platform box, which the recorder takes down
 * and answers, and then translates the pressed button into the program's own numbering from 20 up.
 * Warnings and errors also go to the general message list, which the second test reads back.
 */
#include "workspace/core/MessageBox.h"

#include "foundation/LErrorList.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <gtest/gtest.h>

namespace {

class MessageBoxTest : public platform::testing::HermeticTest {
protected:
    static CLErrorList& General() { return *CLMessageManager::GetInstance()->GetList(L"general"); }

    platform::testing::MessageBoxRecorder m_boxes;
};

TEST_F(MessageBoxTest, TheStyleWordChoosesButtonsIconAndCaption) {
    // The low digit picks the buttons: 2 gives OK and Cancel, 4 Yes and No, 8 Yes, No and Cancel.
    // Above it, 0x20 gives a warning, 0x40 information, 0x80 a question and 0x100 an error. With
    // neither group set, as in 0 and 0x800, it is a warning with OK. In 0x1E5 the bits 0x100 and 4
    // win over the lower ones of their groups.
    const struct {
        UINT style;
        UINT shownStyle;
        const wchar_t* caption;
    } cases[] = {
        {0, MB_OK | MB_ICONWARNING, L"Quorvel - Warning"},
        {0x800, MB_OK | MB_ICONWARNING, L"Quorvel - Warning"},
        {0x41, MB_OK | MB_ICONINFORMATION, L"Quorvel - Information"},
        {0x822, MB_OKCANCEL | MB_ICONWARNING, L"Quorvel - Warning"},
        {0x884, MB_YESNO | MB_ICONQUESTION, L"Quorvel - Question"},
        {0x888, MB_YESNOCANCEL | MB_ICONQUESTION, L"Quorvel - Question"},
        {0x900, MB_OK | MB_ICONERROR, L"Quorvel - Error"},
        {0x1E5, MB_YESNO | MB_ICONERROR, L"Quorvel - Error"}, // the highest bit of each group wins
    };
    for (const auto& c : cases)
        ShowMessageBox(L"text", nullptr, c.style);
    // An empty caption counts as none, so the caption follows the icon, while a given one replaces
    // it whole.
    ShowMessageBox(L"own", L"", 0x41);
    ShowMessageBox(L"own", L"Save Value", 0x84);
    const auto shown = m_boxes.Shown();
    // The recorder keeps the boxes in order, so the two extra ones come right after the table's
    // cases.
    ASSERT_EQ(shown.size(), std::size(cases) + 2);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(shown[i].style, cases[i].shownStyle) << "style " << cases[i].style;
        EXPECT_EQ(shown[i].caption, cases[i].caption) << "style " << cases[i].style;
        EXPECT_EQ(shown[i].text, L"text");
    }
    EXPECT_EQ(shown[std::size(cases)].caption, L"Quorvel - Information");
    EXPECT_EQ(shown[std::size(cases) + 1].caption, L"Save Value");
}

TEST_F(MessageBoxTest, WarningsAndErrorsAreLoggedWithTheTextUnlessTheStyleSaysNot) {
    // Bit 0x200 keeps a box out of the log: 0x100 alone would log an error and 0x20 a warning, but
    // 0x300 and 0x220 log nothing. Information and questions are not logged even without it.
    const struct {
        UINT style;
        const wchar_t* tag; // null: nothing logged
    } cases[] = {
        {0, L"MeWar"},   {0x21, L"MeWar"}, {0x800, L"MeWar"}, {0x900, L"ErGen"}, {0x111, L"ErGen"},
        {0x41, nullptr}, {0x884, nullptr}, {0x888, nullptr},  {0x300, nullptr},  {0x220, nullptr},
    };
    for (const auto& c : cases) {
        // The list keeps growing through the loop, so each case is compared with the count just
        // before it.
        const size_t before = General().GetCount();
        const std::wstring text = L"box text " + std::to_wstring(c.style);
        ShowMessageBox(text, nullptr, c.style);
        if (!c.tag) {
            EXPECT_EQ(General().GetCount(), before) << c.style;
            continue;
        }
        ASSERT_EQ(General().GetCount(), before + 1) << c.style;
        const CLMessageBase& entry = *General().GetLast();
        EXPECT_EQ(entry.GetCode(), 0x20005301u) << c.style;
        EXPECT_EQ(entry.GetTypeTag(), CString(c.tag)) << c.style;
        // Warnings and errors share one code and differ in their tag. Other text precedes the box
        // text in the entry, so only the end is compared.
        EXPECT_TRUE(entry.GetText().Str().ends_with(L" " + text)) << c.style;
    }
}

TEST_F(MessageBoxTest, TheRequestCarriesTheOwnStyleWordAndItsButtonIdsAreTheAnswer) {
    // Answers are used up in the order they were queued. They are already in the program's
    // numbering, so they come back unchanged.
    m_boxes.Answer(22);
    m_boxes.Answer(21);
    EXPECT_EQ(ShowMessageBox(L"question", nullptr, 0x884), 22);
    EXPECT_EQ(ShowMessageBox(L"question", nullptr, 0x888), 21);
    const auto shown = m_boxes.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].ownStyle, 0x884u);
    EXPECT_EQ(shown[1].ownStyle, 0x888u);
}

TEST_F(MessageBoxTest, AnswersAreTheButtonsNumberedFrom20) {
    // 21 depends on the buttons shown: it is No in a Yes/No box but Cancel in a Yes/No/Cancel box,
    // where No is 22. Callers must read the result together with the style they passed.
    const struct {
        UINT style;
        int answer;
        int result;
    } cases[] =
        {
            {0x800, IDOK, 20},  {0x822, IDOK, 20},     {0x822, IDCANCEL, 21},
            {0x884, IDYES, 20}, {0x884, IDNO, 21},     {0x888, IDYES, 20},
            {0x888, IDNO, 22},  {0x888, IDCANCEL, 21}, {0x884, IDABORT, 21}, // any other end of the box
        };
    for (const auto& c : cases) {
        m_boxes.Answer(c.answer);
        EXPECT_EQ(ShowMessageBox(L"question", nullptr, c.style), c.result) << c.style << " " << c.answer;
    }
}

} // namespace
