/*
 * Checks that an assignment table, a list of handler class names, survives a trip through its
 * archive file, refuses data it cannot read and resolves a position to a handler. The fixture
 * writes and reads one file under the test's root. Bad data is built in memory and loaded
 * directly, without that file. The lookup test pairs the table with a handler map, which supplies
 * the handlers for the names the table holds.
 */
#include "devices/logical/EventHandlerAssignmentTable.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "foundation/LMessageBase.h"
#include "platform/classlib/InvalidArgException.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// Passes one name for both base arguments, and Attach succeeds so that AddAttached accepts the
// handler.
class CNamedHandler : public CEventHandlerBase {
public:
    explicit CNamedHandler(const wchar_t* className) : CEventHandlerBase(className, className) {}
    bool Attach() override { return true; }
};

// The event manager's files: the table's archive and nothing else.
class EventHandlerAssignmentTableTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        CLMessageTable::Set(E_GENERALFILEERROR, L"cannot read |");
    }
    std::filesystem::path File() const { return Root() / "assignment.PBO"; }
    void Save(CEventHandlerAssignmentTable& table) {
        platform::FileArchiveStream file;
        ASSERT_TRUE(file.Open(File(), platform::FileArchiveStream::Mode::Write));
        CArchive archive(file, CArchive::store);
        table.Serialize(archive);
        // The archive buffers its output, so it is closed before the file; otherwise the last
        // bytes could miss the disk.
        archive.Close();
        ASSERT_TRUE(file.Close());
    }
    void LoadFile(CEventHandlerAssignmentTable& table) {
        platform::FileArchiveStream file;
        ASSERT_TRUE(file.Open(File(), platform::FileArchiveStream::Mode::Read));
        CArchive archive(file, CArchive::load);
        table.Serialize(archive);
    }
    std::vector<BYTE> FileBytes() const {
        platform::FileArchiveStream file;
        EXPECT_TRUE(file.Open(File(), platform::FileArchiveStream::Mode::Read));
        std::vector<BYTE> bytes(64);
        // Shrinks the buffer to the bytes really read, so the comparison also catches a file that
        // is too long, up to 64 bytes.
        bytes.resize(file.Read(bytes.data(), bytes.size()));
        return bytes;
    }
};

TEST_F(EventHandlerAssignmentTableTest, ATableComesBackFromItsFileAsItWasSaved) {
    CEventHandlerAssignmentTable table;
    table.assign({L"class CEvtH_Gain", L"", L"class CEvtH_Zoom"});
    Save(table);
    CEventHandlerAssignmentTable loaded;
    // A leftover entry shows that loading replaces the content instead of appending to it.
    loaded.assign({L"stale"});
    LoadFile(loaded);
    EXPECT_EQ(static_cast<std::vector<CString>&>(loaded), static_cast<std::vector<CString>&>(table));

    CEventHandlerAssignmentTable empty;
    Save(empty);
    // An empty table still writes two words: the form, 0, and the number of names, 0.
    EXPECT_EQ(FileBytes(), ArchiveBytes().Dword(0).Dword(0).Get());
    LoadFile(loaded);
    EXPECT_TRUE(loaded.empty());
}

TEST_F(EventHandlerAssignmentTableTest, AFormItCannotReadLeavesTheTableAsItWas) {
    // The first entry has form word 1, the last ends after two bytes, before the form word is
    // complete.
    const std::vector<std::vector<BYTE>> refused = {
        ArchiveBytes().Dword(1).Dword(0).Get(),
        // More names announced than the data holds.
        ArchiveBytes().Dword(0).Dword(0x7fffffff).Text(u"class CEvtH_Gain").Get(),
        ArchiveBytes().Raw({0, 0}).Get(),
    };
    for (const std::vector<BYTE>& bytes : refused) {
        CEventHandlerAssignmentTable table;
        table.assign({L"class CEvtH_Gain"});
        const auto error = ErrorOf([&] { Load(table, bytes); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, E_GENERALFILEERROR);
        EXPECT_NE(error->text.find(L"class CEventHandlerAssignmentTable"), std::wstring::npos);
        EXPECT_EQ(static_cast<std::vector<CString>&>(table), std::vector<CString>{L"class CEvtH_Gain"});
    }
    CEventHandlerAssignmentTable negative;
    negative.assign({L"x"});
    // A negative count is no error: -2 names load as an empty table, and the old entry "x" is
    // gone.
    Load(negative, ArchiveBytes().Dword(0).Dword(DWORD(-2)).Get());
    EXPECT_TRUE(negative.empty());
}

TEST_F(EventHandlerAssignmentTableTest, GivesTheHandlerOfAPositionFromTheMap) {
    CEventHandlerMap handlers;
    ASSERT_TRUE(handlers.AddAttached(std::make_unique<CNamedHandler>(L"CEvtH_Gain")));
    ASSERT_TRUE(handlers.AddAttached(std::make_unique<CNamedHandler>(L"CEvtH_Zoom")));
    CEventHandlerAssignmentTable table;
    // The order differs from that of the map, so position 0 must find the handler added second.
    table.assign({L"class CEvtH_Zoom", L"class CEvtH_Missing", L"class CEvtH_Gain"});

    EXPECT_EQ(table.GetHandler(0, handlers), handlers.Lookup(L"class CEvtH_Zoom"));
    EXPECT_EQ(table.GetHandler(2, handlers), handlers.Lookup(L"class CEvtH_Gain"));
    EXPECT_EQ(table.GetHandler(1, handlers), nullptr);
    // Position 3 is one past the end and gives null, like a name without a handler; a negative
    // position throws instead.
    EXPECT_EQ(table.GetHandler(3, handlers), nullptr);
    EXPECT_THROW(table.GetHandler(-1, handlers), CInvalidArgException);

    std::unique_ptr<CObject> created(CRuntimeClass::CreateObject("CEventHandlerAssignmentTable"));
    EXPECT_TRUE(dynamic_cast<CEventHandlerAssignmentTable*>(created.get()));
}

} // namespace
