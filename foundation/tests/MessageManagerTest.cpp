/*
 * Checks the message lists and their logs by reading back from disk what was written. Tests add
 * messages, flush or trim, and compare the file as raw text or through Entries, which splits it
 * into sequence numbers and texts. AddNumbered uses the running number as the text, so a lost or
 * reordered entry shows as a wrong number. Messages wait in their list until something writes
 * them, so a log read too early lacks the latest ones. The last tests look up message texts loaded
 * from a token file.
 */
#include "MessageFixture.h"
#include "platform/testing/ChildProcess.h"

#include <algorithm>
#include <optional>

namespace {

class MessageManagerTest : public MessageFixture {
protected:
    std::filesystem::path LogPath() const { return Root() / "quorvel.log"; }

    // "%4d %5s %9Xh %20s %4d %s" with a 21-character time, ended by CR.
    static bool IsEntryHeader(const std::string& line) {
        static const std::string tags[] = {"ErCri", "ErGen", "MeWar", "MeNot", "Gener"};
        // True if the columns from up to, not including, to hold allowed characters alone. If no
        // other character follows at all, find_first_not_of gives npos, the largest size_t, which
        // passes as well.
        auto digits = [&](size_t from, size_t to, const char* allowed) {
            return line.find_first_not_of(allowed, from) >= to;
        };
        // The code fills columns 11 to 19, the time 22 to 42, and the file name starts at 49. The
        // size test must come first, because the indexing behind it reaches column 48. The time
        // itself is not examined.
        return line.size() >= 50 && line.back() == '\r' && digits(0, 4, " 0123456789") && line[4] == ' ' &&
               std::find(std::begin(tags), std::end(tags), line.substr(5, 5)) != std::end(tags) &&
               digits(11, 20, " 0123456789ABCDEF") && line.substr(20, 2) == "h " && line[43] == ' ' &&
               digits(44, 48, " 0123456789") && line[48] == ' ';
    }

    // The sequence number and text of every entry of a log, in file order; fails on a malformed entry.
    std::vector<std::pair<int, std::string>> Entries(const std::filesystem::path& path) {
        std::vector<std::pair<int, std::string>> entries;
        std::istringstream in(ReadFile(path));
        for (std::string line; std::getline(in, line);) {
            if (line == "\r" || line.empty())
                continue;
            EXPECT_EQ(line, "-----------------------------------------------\r");
            std::string head, text;
            std::getline(in, head);
            std::getline(in, text);
            const bool wellFormed = IsEntryHeader(head) && !text.empty() && text.back() == '\r';
            // Googletest's fatal checks work only in functions returning void, hence EXPECT here.
            // The break does the stopping, before stoi could throw on a damaged number.
            EXPECT_TRUE(wellFormed) << head << text;
            if (!wellFormed)
                break;
            entries.emplace_back(std::stoi(head.substr(0, 4)), text.substr(0, text.size() - 1));
        }
        return entries;
    }

    // Hands raw pointers to the list and never deletes them. In a new list with from at 0, text
    // and sequence number are equal.
    void AddNumbered(CLErrorList& list, int count, int from = 0) {
        for (int i = from; i < from + count; ++i) {
            auto* message = new CLGenericError();
            message->SetText(std::to_wstring(i));
            message->SetFile(L"n.cpp");
            list.AddMessage(message);
        }
    }
};

TEST_F(MessageManagerTest, LogEntriesHaveTheExactFormat) {
    CLMessageTable::Set(E_APPSTART, L"Program started");
    ASSERT_TRUE(Manager().OpenGeneralLog(LogPath().c_str(), 0));
    CLMessageBase* start = Manager().AddNotify(E_APPSTART, "shell/App.cpp", 1234);
    CLMessageBase* error = Manager().AddGenericError(L"first\r\nsecond\x1A µm", "Board.cpp", 12345);
    start->SetCreationTime(1166623387, 45);
    error->SetCreationTime(1166623387, 45);
    Manager().FlushLogs();
    EXPECT_EQ(ReadFile(LogPath()), ReadFile(std::filesystem::path(FOUNDATION_TEST_DATA) / "log_entries.txt"));
}

TEST_F(MessageManagerTest, KeepLimitDropsTheOldestAndHoldsReferencedOnes) {
    CLErrorList* list = Manager().GetList(L"drivers");
    AddNumbered(*list, 500);
    // The list is full with 500, so this message pushes out "0". Nothing refers to that one, and
    // the held count stays 0.
    CLErrorPtr thrown(Manager().AddGenericErrorToList(L"drivers", L"kept while thrown", "a.cpp", 1));
    EXPECT_EQ(list->GetCount(), 500u);
    EXPECT_EQ(list->GetHeldCount(), 0u);

    AddNumbered(*list, 500); // pushes the thrown message out of the list
    EXPECT_EQ(list->GetHeldCount(), 1u);
    EXPECT_EQ(thrown->GetText(), L"kept while thrown");
    thrown.Assign(nullptr);
    AddNumbered(*list, 1);
    EXPECT_EQ(list->GetHeldCount(), 0u);
    EXPECT_EQ(list->GetCount(), 500u);
}

TEST_F(MessageManagerTest, DroppedMessagesAreWrittenBeforeTheRestInOrder) {
    CLErrorList* list = Manager().GetList(L"general");
    ASSERT_TRUE(list->OpenLogFile(LogPath().c_str(), 0));
    AddNumbered(*list, 600);
    // With 500 kept, the messages 0 to 99 are pushed out and must be in the file before any flush.
    // The flush adds 100 to 599.
    EXPECT_EQ(Entries(LogPath()).size(), 100u);
    Manager().FlushLogs();
    const auto entries = Entries(LogPath());
    ASSERT_EQ(entries.size(), 600u);
    for (int i = 0; i < 600; ++i) {
        EXPECT_EQ(entries[i].first, i);
        EXPECT_EQ(entries[i].second, std::to_string(i));
    }
    Manager().FlushLogs();
    EXPECT_EQ(Entries(LogPath()).size(), 600u);
}

TEST_F(MessageManagerTest, SequenceNumbersAndLinesWrapAtTenThousand) {
    CLErrorList* list = Manager().GetList(L"general");
    list->SetKeepLimit(-1);
    ASSERT_TRUE(list->OpenLogFile(LogPath().c_str(), 0));
    AddNumbered(*list, 10001);
    Manager().AddGenericError(L"last", "a.cpp", 20007);
    Manager().FlushLogs();
    const std::string log = ReadFile(LogPath());
    EXPECT_NE(log.find("\r\n   1 Gener  FFFFFFFFh"), std::string::npos);
    // 20007 appears modulo 10000, as 7 padded to four columns. Unwrapped, there would be no space
    // before the 7.
    EXPECT_NE(log.find(" 7 a.cpp\r\nlast\r\n"), std::string::npos);
}

TEST_F(MessageManagerTest, OpeningAnOverlongLogKeepsItsLastHalfLimit) {
    std::string big(3 * 1024 * 1024, 'x');
    for (size_t i = 0; i < big.size(); i += 100)
        big.replace(i, 10, std::to_string(1000000000 + i));
    std::ofstream(LogPath(), std::ios::binary) << big;

    ASSERT_TRUE(Manager().OpenGeneralLog(LogPath().c_str(), 0));
    const std::string kept = ReadFile(LogPath());
    // Limit 0 selects a default whose half is 512 KiB, so the kept part starts at 3145728 - 524288
    // = 2621440. Opening appends four line ends.
    EXPECT_EQ(kept, big.substr(big.size() - 512 * 1024) + "\r\n\r\n\r\n\r\n");
}

TEST_F(MessageManagerTest, TrimKeepsTheNewestEntriesWholeAndAppendsAfterThem) {
    CLErrorList* list = Manager().GetList(L"general");
    list->SetKeepLimit(-1);
    ASSERT_TRUE(list->OpenLogFile(LogPath().c_str(), 4096));
    AddNumbered(*list, 200);
    Manager().FlushLogs();
    // A flush may leave the log above its limit; TrimLogs makes the cut, to half of 4096.
    ASSERT_GT(std::filesystem::file_size(LogPath()), 4096u);
    Manager().TrimLogs();
    EXPECT_LE(std::filesystem::file_size(LogPath()), 2048u);

    AddNumbered(*list, 1, 200);
    Manager().FlushLogs();
    // The cut starts inside an entry; everything from the first hyphen line on is whole.
    const std::string log = ReadFile(LogPath());
    const auto firstEntry = log.find("-----------------------------------------------\r\n");
    ASSERT_NE(firstEntry, std::string::npos);
    const auto path = Root() / "kept.log";
    std::ofstream(path, std::ios::binary) << log.substr(firstEntry);
    const auto entries = Entries(path);
    ASSERT_GT(entries.size(), 5u);
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_EQ(std::stoi(entries[i].second), std::stoi(entries[i - 1].second) + 1);
    EXPECT_EQ(entries.back().second, "200");
}

TEST_F(MessageManagerTest, TwoProcessesWritingOneLogLoseAndInterleaveNothing) {
    constexpr int kEntries = 1000;
    std::optional<platform::testing::ChildProcess> children[2];
    for (int child = 0; child < 2; ++child) {
        children[child].emplace([&, child] {
            CLMessageManager* manager = CLMessageManager::GetInstance();
            manager->OpenGeneralLog(LogPath().c_str(), 64 * 1024 * 1024);
            for (int i = 0; i < kEntries; ++i) {
                manager->AddGenericError(CString(std::to_wstring(child * kEntries + i)), "a.cpp", 1);
                // Many small flushes give the two writers chances to collide. The last one comes
                // at i = 994, so 995 to 999 reach the file through DestroyInstance.
                if (i % 7 == 0)
                    manager->FlushLogs();
            }
            CLMessageManager::DestroyInstance();
            return 0;
        });
        ASSERT_TRUE(children[child]->Started());
    }
    // Both children are started before either is waited for, so that their writing can overlap.
    for (auto& child : children)
        ASSERT_EQ(child->ExitCode(), 0);
    const auto entries = Entries(LogPath());
    ASSERT_EQ(entries.size(), size_t(2 * kEntries));
    // The next value due from each writer. 1003 / 1000 selects writer 1 and must follow 1002,
    // though entries of writer 0 may lie between.
    std::vector<int> next = {0, kEntries};
    for (const auto& [sequence, text] : entries) {
        const int value = std::stoi(text);
        int& expected = next[value / kEntries];
        EXPECT_EQ(value, expected);
        expected = value + 1;
    }
    EXPECT_EQ(next[0], kEntries);
    EXPECT_EQ(next[1], 2 * kEntries);
}

TEST_F(MessageManagerTest, MessageTextsComeFromTheTokenFile) {
    const auto path = Root() / "texts.txt";
    // For the repeated token the later line wins, and the blank after its tab is kept. With
    // semicolons, the last field is the text.
    std::ofstream(path, std::ios::binary) << "  E_TIMEOUT\tTime-out after | s   \r\n"
                                             "E_NOMEMORY;ignored;Out of memory\r\n"
                                             "E_PHD_CHANNELERROR\tChannel\r\n"
                                             "E_PHD_DEVICEERROR\tDevice\r\n"
                                             "E_TIMEOUT\t Time-out after | ms\r\n";
    Manager().LoadMessageTexts(path.c_str(), OwnMessageTokens());
    EXPECT_EQ(Manager().AddWarning(E_TIMEOUT, "a.cpp", 1)->GetText(), L" Time-out after | ms");
    EXPECT_EQ(Manager().AddWarning(E_NOMEMORY, "a.cpp", 1)->GetText(), L"Out of memory");
    // The Device line comes later and replaces Channel, as happens when two tokens share one code.
    EXPECT_EQ(Manager().AddWarning(E_PHD_CHANNELERROR, "a.cpp", 1)->GetText(), L"Device");
    EXPECT_EQ(Manager().AddWarning(E_APPSTART, "a.cpp", 1)->GetText(),
              L"ErrorSystem internal error: Token not defined!");
    EXPECT_EQ(OwnMessageTokens().size(), 139u);
}

TEST_F(MessageManagerTest, WithoutATokenFileEveryOwnCodeLacksItsText) {
    Manager().LoadMessageTexts((Root() / "missing.txt").c_str(), OwnMessageTokens());
    for (const SMessageToken& pair : OwnMessageTokens())
        ASSERT_EQ(Manager().AddNotify(pair.code, "a.cpp", 1)->GetText(),
                  L"ErrorSystem internal error: Text not found!");
}

} // namespace
