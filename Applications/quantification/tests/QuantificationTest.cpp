/*
 * Checks when CApp_QuantificationObsolete recalculates or starts afresh, in which order it deletes
 * result tables with their images, and what it adds to a report. A recording subclass logs the
 * calls that Refresh makes, and images that log their own deletion show the order of release.
 * Tables and images are tied together only by the handle stored in a table's custom data. The last
 * test runs on a store-backed fixture because it links a real picture into the report.
 */
#include "Applications/quantification/App_QuantificationObsolete.h"
#include "Applications/quantification/tests/QuantificationFixture.h"

#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_Report.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/QtTestApp.h"
#include "store/client/VeskMemoryAccess.h"
#include "store/client/testing/RealVessamoService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMNode;
namespace fs = std::filesystem;

// A calculation that records what ran.
class CRecordingCalculation : public CApp_QuantificationObsolete {
public:
    // The base gets an empty calculation; the overridden Update answers in its place.
    CRecordingCalculation() : CApp_QuantificationObsolete(std::unique_ptr<CApp_QuantificationCalc>()) {}
    bool Update() override {
        calls.push_back("calculate");
        return answer;
    }
    // Logs the call and then runs the real reset, so the result tables are in fact deleted.
    void Rebuild() override {
        calls.push_back("reset");
        CApp_QuantificationObsolete::Rebuild();
    }
    void SetPending(bool pending) { m_rebuildPending = pending; }
    // Sets the automatic update as well, so that a reset is followed by a calculation.
    void SetImage(LONG handle) {
        m_imageHandle = handle;
        m_autoUpdate = true;
    }
    // The picture shows the first channel.
    void ShowFirstChannel() { m_channels.AddParamTyped(CString(L"Channel_1"), true); }

    // What Update returns; with false, Refresh falls back to a reset.
    bool answer = true;
    std::vector<std::string> calls;
};

class QuantificationTest : public QuantificationFixture<platform::testing::HermeticTest> {
protected:
    // A table whose "CustomData" names a logged image under a new handle (0: no image).
    LONG TableWithImage(CApp_QuantTable_TableAccess& table, const char* name) {
        const LONG handle = Images().RegisterImage(CString::FromUtf8(name));
        // No smart pointer keeps this image. The tests delete it through its handle, and its
        // destructor then adds the name to the log.
        Images().SetImage(handle, new CLoggedImage(deleted, name));
        table.SetCustomData(uint32_t(handle));
        return handle;
    }

    // Names in order of deletion. As a fixture member it outlives TearDown, so an image deleted
    // that late can still write to it.
    std::vector<std::string> deleted;
};

TEST_F(QuantificationTest, RefreshCalculatesOnlyWhenNoInputChanged) {
    const struct {
        bool pending;
        bool calculates;
        std::vector<std::string> calls;
    } cases[] = {
        {true, true, {"reset"}},
        {false, true, {"calculate"}},
        {false, false, {"calculate", "reset"}},
    };
    for (const auto& c : cases) {
        CRecordingCalculation calculation;
        // A new object starts out pending, so each case has to set the flag itself.
        EXPECT_TRUE(calculation.IsRecalculationPending());
        calculation.SetPending(c.pending);
        calculation.answer = c.calculates;
        calculation.Refresh();
        // A pending rebuild skips the calculation. Otherwise the calculation runs first, and only
        // its failure brings the reset: {"calculate", "reset"}.
        EXPECT_EQ(calculation.calls, c.calls) << c.pending << c.calculates;
        EXPECT_FALSE(calculation.IsRecalculationPending());
    }
    // With an image, starting afresh calculates again.
    CRecordingCalculation withImage;
    // The handle names no registered image. That is enough here, since the recorder's Update does
    // not look it up.
    withImage.SetImage(7);
    withImage.Refresh();
    EXPECT_EQ(withImage.calls, (std::vector<std::string>{"reset", "calculate"}));
}

TEST_F(QuantificationTest, ATableGoesWithItsImageBeforeThoseOfItsSubTablesLastToFirst) {
    CApp_QuantTable results(2);
    const auto root = results.GetTableAccess();
    const auto outer = root->AddTable(1);
    const auto kept = root->AddTable(2);
    const auto first = outer->AddTable(1);
    const auto second = outer->AddTable(2);
    const auto noImage = outer->AddTable(3);
    first->AddEntry()->SetValues(L"Mean", L"1.5", L"", 0);
    const LONG handles[] = {TableWithImage(*outer, "outer"), TableWithImage(*first, "first"),
                            TableWithImage(*second, "second"), TableWithImage(*kept, "kept")};
    // Handle 0 means no image, so this table must go without leaving an entry in the log.
    noImage->SetCustomData(0);

    // DeleteTable takes ownership of the access object, so a second one is made for the same node
    // and the test keeps its own.
    EXPECT_TRUE(CApp_QuantificationObsolete::DeleteTable(
        std::make_unique<CApp_QuantTable_TableAccess>(outer->GetNode(), outer->GetLevel())));
    // The table's own image goes first, then those of its sub-tables from the last added to the
    // first. The table without an image leaves no trace.
    EXPECT_EQ(deleted, (std::vector<std::string>{"outer", "second", "first"}));
    for (LONG handle : {handles[0], handles[1], handles[2]})
        EXPECT_FALSE(Images().IsRegistered(handle));
    EXPECT_TRUE(Images().IsRegistered(handles[3]));
    // Only the sibling table remains, and its custom data still names its image.
    ASSERT_EQ(root->GetChildCount(), 1);
    uint32_t left = 0;
    EXPECT_TRUE(root->GetChild(0)->GetCustomData(left));
    EXPECT_EQ(LONG(left), handles[3]);
    CApp_QuantificationObsolete::DeleteResultImage(handles[3]);
    EXPECT_EQ(deleted.back(), "kept");

    // A null table is refused with false.
    EXPECT_FALSE(CApp_QuantificationObsolete::DeleteTable(nullptr));
    // A handle that names no image is still removed.
    const LONG unbound = Images().RegisterImage(L"unbound");
    CApp_QuantificationObsolete::DeleteResultImage(unbound);
    EXPECT_FALSE(Images().IsRegistered(unbound));
}

TEST_F(QuantificationTest, ResetDeletesEveryTopLevelTable) {
    CRecordingCalculation calculation;
    const auto root = calculation.GetResults().GetTableAccess();
    TableWithImage(*root->AddTable(1), "a");
    TableWithImage(*root->AddTable(2), "b");
    calculation.Rebuild();
    // Top-level tables also go from the last to the first, so "b" precedes "a".
    EXPECT_EQ(deleted, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(root->GetChildCount(), 0);
}

TEST_F(QuantificationTest, AnUnknownImageAddsNothingToTheReport) {
    CApp_Report report(SUserData{});
    report.CreateDocument(CString::FromUtf8((Root() / "run" / "run.xml").string()));
    const CXML_DOMNode entry = report.AddBrief(L"Quant");
    CRecordingCalculation calculation;
    // No image was registered under this handle. The call still reports success, so a missing
    // picture does not count as a failure.
    EXPECT_TRUE(calculation.AddImageToReport(12345, L"OriginalImage.jpg", L"Image and ROIS", entry,
                                             L"OriginalImage", report));
    EXPECT_EQ(entry.GetNumberOfChildNodes(), 0);
}

class QuantificationStoreTest : public QuantificationFixture<KetraVessamo::testing::RealVessamoServiceTest> {
};

TEST_F(QuantificationStoreTest, APictureOfTheImageIsLinkedIntoTheReport) {
    platform::testing::EnsureGuiApplication();
    auto image = std::make_unique<CNDMultiDimImage>();
    // Builds a 4 x 3 image of one byte per sample, 12 bytes of pixel data. Dimensions and sample
    // format are set before CreateData allocates the samples.
    for (const auto& [kind, size] : {std::pair{NDKind::X, 4u}, {NDKind::Y, 3u}}) {
        CNDDimensionSingle dimension;
        dimension.GetDegreeOfFreedom().SetKind(kind);
        dimension.SetSize(size);
        image->AddDimension(dimension, 0);
    }
    image->GetDescription()->SetBytesPerSample(1);
    image->GetDescription()->SetBitsPerSample(8);
    ASSERT_TRUE(image->CreateData());
    const LONG handle = Images().RegisterImage(L"quantified");
    Images().SetImage(handle, image.get());

    CApp_Report report(SUserData{});
    report.CreateDocument(CString::FromUtf8((Root() / "run" / "run.xml").string()));
    const CXML_DOMNode entry = report.AddBrief(L"Quant");
    // A picture of that name left in the report folder by an earlier run goes first.
    fs::create_directories(Root() / "run");
    // The temporary stream closes at the end of the statement, so the file is written and closed
    // before the report call has to remove it.
    std::ofstream(Root() / "run" / "OriginalImage_00.jpg") << "stale";
    CRecordingCalculation calculation;
    calculation.ShowFirstChannel();
    EXPECT_TRUE(calculation.AddImageToReport(handle, L"OriginalImage.jpg", L"Image and ROIS", entry,
                                             L"OriginalImage", report));
    // Nothing is left under this name, neither the stale file nor a new one. The picture is
    // reached through the link checked next.
    EXPECT_FALSE(fs::exists(Root() / "run" / "OriginalImage_00.jpg"));
    // The link sits at Images/Group/Link below the entry, and its Brief attribute carries the
    // caption passed in.
    const CXML_DOMNode group = entry.GetChildNode(CVeskString(u"Images")).GetChildNode(CVeskString(u"Group"));
    ASSERT_TRUE(group.HasValidNode());
    const CXML_DOMNode link = group.GetChildNode(CVeskString(u"Link"));
    ASSERT_TRUE(link.HasValidNode());
    CVeskString brief;
    EXPECT_TRUE(link.GetAttribute(CVeskString(u"Brief"), brief));
    EXPECT_TRUE(brief == u"Image and ROIS");

    // The manager lets go of the handle first, while the image is still alive and owned by this
    // test.
    Images().RemoveImage(handle);
    image->ReleaseData();
}

} // namespace
