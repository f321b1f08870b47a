/*
 * Checks single messages: how their text is composed, where it comes from, and what Show does with
 * it. Messages are created through the manager, which keeps them alive, so the tests use plain
 * pointers. The fixture's box recorder stands in for the user, answering each box and remembering
 * its caption and style.
 */
#include "MessageFixture.h"

namespace {

class MessageTest : public MessageFixture {};

TEST_F(MessageTest, PlaceholdersFillInOrderAndExtraValuesAreDropped) {
    CLMessageTable::Set(E_HW_PERFORMACTIONERROR, L"Device | failed with | at |.");
    CLMessageBase* message = Manager().AddErrorGeneral(E_HW_PERFORMACTIONERROR, "drivers/scan/Board.cpp", 7);
    // Three placeholders take the first three values, so the 3 vanishes. The hex value brings its
    // own 0x and the double six decimals.
    message->AddParam(L"Scanner")->AddParamHex(0x2A)->AddParamDouble(0.5)->AddParamInt(3);
    EXPECT_EQ(message->GetText(), L"Device Scanner failed with 0x2A at 0.500000.");
    message->AppendText(L"Retry.")->AppendInt(-2);
    EXPECT_EQ(message->GetText(), L"Device Scanner failed with 0x2A at 0.500000. Retry. -2");
}

TEST_F(MessageTest, TextsComeFromTheTableOrTheSystem) {
    CLMessageTable::Set(E_TIMEOUT, L"Time-out");
    struct Case {
        DWORD code;
        const wchar_t* text;
    } cases[] = {
        {E_TIMEOUT, L"Time-out"},
        {E_TESTERROR, L"ErrorSystem internal error: Text not found!"},
        {5, L"Input/output error"},
        {100000, L"Unknown system error!"},
    };
    // The four codes take different ways: a text in the table, an own code without one, a system
    // error, and a number the system does not know either.
    for (const Case& c : cases)
        EXPECT_EQ(Manager().AddWarning(c.code, "a.cpp", 1)->GetText(), c.text) << std::hex << c.code;

    CLMessageBase* generic = Manager().AddGenericError(L"Plain text", "a.cpp", 2);
    EXPECT_EQ(generic->GetCode(), kNoMessageCode);
    EXPECT_EQ(generic->GetText(), L"Plain text");
    EXPECT_EQ(generic->GetTypeTag(), L"Gener");
}

TEST_F(MessageTest, SourceFileKeepsNameAndExtensionOnly) {
    CLMessageBase* message = Manager().AddNotify(E_APPSTART, "shell/start/App.cpp", 12);
    EXPECT_EQ(message->GetFile(), L"App.cpp");
    EXPECT_EQ(message->GetLine(), 12);
    message->SetFile(L"C:\\src\\Board.cpp");
    EXPECT_EQ(message->GetFile(), L"Board.cpp");
}

TEST_F(MessageTest, TimeStringHasMillisecondsWithThreeDigits) {
    CLMessageBase* message = Manager().AddNotify(E_APPSTART, "a.cpp", 1);
    message->SetCreationTime(1166623387, 45); // 20 December 2006 14:03:07 UTC
    EXPECT_EQ(message->GetTimeString(), L"20.12.06 14:03:07:045");
}

TEST_F(MessageTest, ShowUsesTheKindsDefaultStyleAndTheApplicationName) {
    platform::SetApplicationName(L"Quorvel");
    struct Case {
        CLMessageBase* message;
        const wchar_t* tag;
        UINT style;
    } cases[] = {
        {Manager().AddErrorCritical(E_NOMEMORY, "a.cpp", 1), L"ErCri", 0x1010},
        {Manager().AddErrorGeneral(E_NOMEMORY, "a.cpp", 1), L"ErGen", 0x1010},
        {Manager().AddWarning(E_NOMEMORY, "a.cpp", 1), L"MeWar", 0x1030},
        {Manager().AddNotify(E_NOMEMORY, "a.cpp", 1), L"MeNot", 0x1040},
        {Manager().AddGenericError(L"x", "a.cpp", 1), L"Gener", 0x1010},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.message->GetTypeTag(), c.tag);
        EXPECT_EQ(c.message->Show(), IDOK);
    }
    // A style passed to Show replaces the default completely: the recorded value is MB_YESNO
    // alone, with no bits of 0x1010 left. The recorder answers such a box with IDYES.
    EXPECT_EQ(cases[0].message->Show(L"Caption", MB_YESNO), IDYES);
    const auto shown = m_boxes.Shown();
    ASSERT_EQ(shown.size(), 6u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(shown[i].style, cases[i].style);
        EXPECT_EQ(shown[i].caption, L"Quorvel");
    }
    EXPECT_EQ(shown[5].caption, L"Caption");
    EXPECT_EQ(shown[5].style, UINT(MB_YESNO));
    // The name outlives the test and the fixture does not reset it, so it is cleared here.
    platform::SetApplicationName(L"");
}

TEST_F(MessageTest, ShowWritesTheLogsBeforeTheBox) {
    const auto log = Root() / "general.log";
    ASSERT_TRUE(Manager().OpenGeneralLog(log.c_str(), 0));
    // There is no FlushLogs call, so the entry can be in the file only because Show wrote it.
    Manager().AddGenericError(L"visible in the log", "a.cpp", 1)->Show();
    EXPECT_NE(ReadFile(log).find("visible in the log"), std::string::npos);
}

TEST_F(MessageTest, QuietShowAnswersOkWithoutABox) {
    CLMessageBase::SetQuiet(true);
    // Quiet mode returns IDOK even for a yes/no question, where the recorder would have given
    // IDYES.
    EXPECT_EQ(Manager().AddErrorCritical(E_NOMEMORY, "a.cpp", 1)->Show(nullptr, MB_YESNO), IDOK);
    EXPECT_EQ(Manager().AddNotify(E_NOMEMORY, "a.cpp", 1)->Show(), IDOK);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(MessageTest, ErrorPointersCountButNeverDelete) {
    CLMessageBase* message = Manager().AddErrorGeneral(E_UNKNOWN, "a.cpp", 1);
    {
        CLErrorPtr first(message);
        CLErrorPtr second(first);
        EXPECT_TRUE(first == message);
        EXPECT_TRUE(message->IsReferenced());
        // Two pointers count two references, so one remains after this and none after the block.
        // The extra Release below must not take the count under zero, and the message can still be
        // read because its list owns it.
        second.Assign(nullptr);
        EXPECT_TRUE(message->IsReferenced());
    }
    EXPECT_FALSE(message->IsReferenced());
    message->Release();
    EXPECT_FALSE(message->IsReferenced());
    EXPECT_EQ(message->GetCode(), E_UNKNOWN);
}

TEST_F(MessageTest, InternalChecksThrowTheGenericError) {
    try {
        LLASSERT(1 + 1 == 3);
        FAIL() << "nothing thrown";
    } catch (const CLErrorPtr& error) {
        // The text is fixed and does not quote the failed condition; the file tells where the
        // check stands.
        EXPECT_EQ(error.GetMessage()->GetText(), L"Internal Error (LLASSERT)");
        EXPECT_EQ(error.GetMessage()->GetFile(), L"MessageTest.cpp");
        EXPECT_EQ(error.GetMessage()->GetCode(), kNoMessageCode);
    }
}

} // namespace
