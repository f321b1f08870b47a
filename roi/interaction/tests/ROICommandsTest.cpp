/*
 * Runs the commands of the interactor by direct calls, without mouse or keys: a test fills the
 * container, selects, runs a command and reads the result from the container. Select with true as
 * its second argument adds to the selection, with false it replaces it. The numbers of the ROIs
 * tell new copies from originals. A load or save that fails returns false and reports its error in
 * a message box, so a recorder is set up before the call.
 */
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "platform/dc/MouseKeys.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "roi/core/OpenDocumentFiles.h"
#include "roi/core/RoiXMLWriter.h"
#include "roi/interaction/tests/ROITestView.h"

#include <QDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace {

using namespace roi_testing;

class ROICommandsTest : public ROIViewTest {
protected:
    void TearDown() override {
        // The clipboard does not belong to the fixture, so what one test copies would still be
        // there for the next, and the expectation of an empty clipboard would depend on the order
        // of the tests.
        InternalROIClipboard().DeleteAll();
        ROIViewTest::TearDown();
    }
    std::set<LONG> Numbers() {
        // ROIs that share a number count once here, so a pasted ROI that kept the number of its
        // original would be missing from the set.
        std::set<LONG> numbers;
        for (CROI* roi : *m_container.GetROIs())
            numbers.insert(roi->GetNumber());
        return numbers;
    }
    // The values are x and y in turn, so six of them make three vertices. The unique_ptr gives the
    // ROI up to the container, so the returned pointer is not for the test to delete.
    CROI* AddPolygon(const std::vector<double>& xy, bool closed) {
        auto roi = PolygonROI(xy, closed);
        roi->SetContext(m_context, true);
        CROI* added = roi.release();
        m_container.AddROI(added);
        return added;
    }
    CString TempPath(const wchar_t* name) {
        return CString((QDir::tempPath().toStdWString() + L"/" + name).c_str());
    }
};

TEST_F(ROICommandsTest, EachPasteAddsNewCopiesAlsoAfterTheOriginalsWereDeleted) {
    CROI* a = AddSquare(40, 40, 20);
    CROI* b = AddSquare(100, 100, 20);
    Interactor().Select(a, false);
    Interactor().Select(b, true);
    ASSERT_TRUE(Interactor().Copy());
    EXPECT_EQ(InternalROIClipboard().GetCount(), 2);
    ASSERT_TRUE(Interactor().Paste());
    ASSERT_TRUE(Interactor().Paste());
    // The originals have 1 and 2, the first paste adds 3 and 4, the second 5 and 6. Once DeleteAll
    // has emptied the container, numbering begins at 1 again.
    EXPECT_EQ(Numbers(), (std::set<LONG>{1, 2, 3, 4, 5, 6}));
    Interactor().DeleteAll();
    ASSERT_TRUE(Interactor().CanPaste(true));
    ASSERT_TRUE(Interactor().Paste());
    EXPECT_EQ(Numbers(), (std::set<LONG>{1, 2}));
    EXPECT_EQ(InternalROIClipboard().GetCount(), 2) << "the clipboard keeps its copies";
}

TEST_F(ROICommandsTest, PastingOnlyOpenShapesRefusesAClipboardWithAClosedContour) {
    EXPECT_FALSE(Interactor().CanPaste(true)) << "an empty clipboard";
    CROI* line = AddPolygon({10, 10, 50, 60, 90, 20}, false);
    Interactor().Select(line, false);
    ASSERT_TRUE(Interactor().Copy());
    EXPECT_TRUE(Interactor().CanPaste(false));
    CROI* square = AddSquare(150, 150, 20);
    // Adds the square to the line that is still selected, so the copy holds an open and a closed
    // contour; one closed contour is enough to refuse.
    Interactor().Select(square, true);
    ASSERT_TRUE(Interactor().Copy());
    EXPECT_FALSE(Interactor().CanPaste(false));
    EXPECT_TRUE(Interactor().CanPaste(true));
}

TEST_F(ROICommandsTest, GroupingMergesTheSelectionIntoOneROIAndUngroupingSplitsIt) {
    CROI* a = AddSquare(40, 40, 20);
    CROI* b = AddSquare(100, 100, 20);
    EXPECT_FALSE(Interactor().CanGroup());
    Interactor().Select(a, false);
    Interactor().Select(b, true);
    ASSERT_TRUE(Interactor().CanGroup());
    EXPECT_FALSE(Interactor().CanGroupAsBagel()) << "neither lies inside the other";
    ASSERT_TRUE(Interactor().Group());
    ASSERT_EQ(Count(), 1);
    // Fetched from the container, since the merged ROI is another one than a and b.
    CROI* group = *m_container.GetROIs()->begin();
    EXPECT_EQ(group->GetContourCount(), 2);
    EXPECT_EQ(group->GetNumber(), 3) << "numbered while the grouped ROIs were still there";
    Interactor().Select(group, false);
    ASSERT_TRUE(Interactor().CanUngroup());
    ASSERT_TRUE(Interactor().Ungroup());
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Selected(), 0) << "the selection holds no ROI outside the container";
    for (CROI* part : *m_container.GetROIs())
        EXPECT_EQ(part->GetContourCount(), 1);
}

TEST_F(ROICommandsTest, GroupingAsABagelMakesTheInnerROIAHole) {
    CROI* outer = AddSquare(100, 100, 100);
    // The squares share their centre: the outer spans 50 to 150 and the inner 90 to 110, so it
    // lies wholly inside.
    CROI* inner = AddSquare(100, 100, 20);
    Interactor().Select(outer, false);
    Interactor().Select(inner, true);
    ASSERT_TRUE(Interactor().CanGroupAsBagel());
    ASSERT_TRUE(Interactor().GroupAsBagel());
    ASSERT_EQ(Count(), 1);
    CROI* bagel = *m_container.GetROIs()->begin();
    ASSERT_EQ(bagel->GetContourCount(), 2);
    // One contour inverted and the other not is what marks the hole; the test leaves open which of
    // the two comes first.
    EXPECT_NE(bagel->GetPointSet()->GetContour(0)->IsInverted(),
              bagel->GetPointSet()->GetContour(1)->IsInverted());
}

TEST_F(ROICommandsTest, SendingToBackPutsTheSelectionAtTheHeadAndClearsIt) {
    AddSquare(40, 40, 20);
    CROI* b = AddSquare(100, 100, 20);
    EXPECT_FALSE(Interactor().CanSendToBack());
    Interactor().Select(b, false);
    ASSERT_TRUE(Interactor().SendToBack());
    // The head of the list is the back; b was added last, so it has changed places with the first
    // square.
    EXPECT_EQ(m_container.GetROIs()->GetHead(), b);
    EXPECT_EQ(Selected(), 0);
}

TEST_F(ROICommandsTest, SavedROIsLoadBackAsNewOnes) {
    AddSquare(40, 40, 20);
    CROI* b = AddSquare(100, 100, 20);
    Interactor().Select(b, false);
    const CString path = TempPath(L"selected.roi");
    ASSERT_TRUE(Interactor().SaveROIs(path, true));
    ASSERT_TRUE(Interactor().LoadROIs(path));
    // Two in the container and one loaded make 3; had the file held all ROIs and not just the
    // selection, there would be 4. The loaded one gets number 3, not the 2 it was saved under.
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(Numbers(), (std::set<LONG>{1, 2, 3}));
}

TEST_F(ROICommandsTest, AFileThatCannotBeReadOrWrittenIsReportedAndChangesNothing) {
    AddSquare(40, 40, 20);
    platform::testing::MessageBoxRecorder boxes;
    const CString missing = TempPath(L"missing.roi");
    EXPECT_FALSE(Interactor().LoadROIs(missing));
    EXPECT_EQ(Count(), 1);
    const CString unwritable = TempPath(L"no-such-folder/all.roi");
    EXPECT_FALSE(Interactor().SaveROIs(unwritable, false));
    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].text.find(missing.Str()), std::wstring::npos) << shown[0].text;
    EXPECT_NE(shown[1].text.find(unwritable.Str()), std::wstring::npos) << shown[1].text;
}

// Open documents that hold one file, refusing a write over it as the program's documents do.
class COneHeldFile : public COpenDocumentFiles {
public:
    // The object registers itself for its lifetime, and the destructor takes it out again, so that
    // no later save asks a destroyed object.
    explicit COneHeldFile(CString held) : m_held(std::move(held)) { Set(this); }
    ~COneHeldFile() { Set(nullptr); }
    void RefuseReplacing(const CString& path) const override {
        if (path == m_held)
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"held: " + path, L"test", 1));
    }

private:
    CString m_held;
};

TEST_F(ROICommandsTest, SavingOverAFileThatAnOpenDocumentHoldsIsRefusedAndLeavesIt) {
    AddSquare(40, 40, 20);
    const CString held = TempPath(L"held.tif"), other = TempPath(L"other.roi");
    const std::filesystem::path heldFile(held.Str());
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the save is tried.
    std::ofstream(heldFile, std::ios::binary) << "plane";
    const COneHeldFile documents(held);
    platform::testing::MessageBoxRecorder boxes;

    EXPECT_FALSE(Interactor().SaveROIs(held, false));
    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, L"held: " + held.Str());
    std::ifstream in(heldFile, std::ios::binary);
    // Reads the whole file, so a save that emptied it before asking for permission would show as
    // well.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "plane") << "the held file changed";

    EXPECT_TRUE(Interactor().SaveROIs(other, false));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(other.Str())));
}

TEST_F(ROICommandsTest, AutoScalingIsSwitchedForTheSelection) {
    CROI* a = AddSquare(40, 40, 20);
    Interactor().Select(a, false);
    EXPECT_TRUE(Interactor().CanEnableAutoScaling());
    EXPECT_FALSE(Interactor().CanDisableAutoScaling());
    Interactor().EnableAutoScaling(true);
    EXPECT_TRUE(a->IsRealWorldSizeOn());
    EXPECT_TRUE(Interactor().CanDisableAutoScaling());
}

TEST_F(ROICommandsTest, WithoutATranslatorNothingHappensAndEveryQueryIsFalse) {
    CROIInteractor lone;
    // A whole left drag and a right press have to pass with neither a translator nor a container
    // to work on.
    lone.OnLButtonDown(0, POINT{10, 10});
    lone.OnMouseMove(MK_LBUTTON, POINT{50, 50});
    lone.OnLButtonUp(0, POINT{50, 50});
    lone.OnRButtonDown(0, POINT{10, 10});
    EXPECT_FALSE(lone.OnKeyDown(VK_DELETE, 1, 0));
    EXPECT_FALSE(lone.OnSetCursor(HWND{}, RECT{0, 0, 100, 100}, 0, 0, 500, 500));
    EXPECT_FALSE(lone.CanOpen());
    EXPECT_FALSE(lone.CanPaste(true));
    EXPECT_FALSE(lone.Copy());
    EXPECT_FALSE(lone.Group());
    EXPECT_EQ(lone.GetContainer(), nullptr);
}

TEST_F(ROICommandsTest, SwitchingTheTranslatorReleasesTheOldOne) {
    CROIInteractor interactor;
    auto* translator = new CTestTranslator(m_container, *m_view);
    interactor.SetTranslator(translator);
    // Gives up the reference that came with new. From here on the reference of the interactor
    // alone keeps the translator, so the switch to nullptr destroys it.
    translator->Release();
    ASSERT_EQ(interactor.GetTranslator(), translator);
    interactor.SetTranslator(nullptr);
    EXPECT_EQ(interactor.GetTranslator(), nullptr) << "the last reference went with the switch";
}

} // namespace
