/*
 * Feeds lists of regions to a manager that keeps one region per track and frame, and checks what
 * each frame holds afterwards. SetCurrentFrame chooses where the next UpdateROIs applies, and the
 * update can carry on to later frames up to the last one. Regions are matched to tracks by name.
 * Most checks compare shape checksums, while the XML tests compare bounding boxes. The last test
 * counts the entries in the global region list, which the manager has to leave as it found it.
 */
#include "Applications/core/App_QuantiROIManager.h"

#include "Applications/core/ROIManager.h"
#include "roi/core/ROIs.h"
#include "roi/core/tests/ROIFixtures.h"
#include "store/base/XML_DOMDocument.h"

#include <gtest/gtest.h>

namespace {

using KetraVessamo::CXML_DOMDocument;
using KetraVessamo::CXML_DOMNode;

// A named, coloured square moved by the offset and 2 wider than it, handed over as the calculations hand over
// their regions: a copy of the published one.
std::unique_ptr<CROI> Region(const wchar_t* name, double offset, COLORREF colour = RGB(255, 0, 0)) {
    // For offset 2 this is a square 4 wide, from 2 to 6 after the move. Both size and place depend
    // on the offset, so different offsets give different shapes.
    auto roi = roi_testing::PolygonROI(roi_testing::Square(0, 0, offset + 2, offset + 2));
    const double delta[2] = {offset, offset};
    roi->Translate(delta);
    roi->SetName(name);
    roi->SetColour(colour);
    return roi->Clone();
}

// A list of regions that it owns.
class COwnedROIs : public CROIs {
public:
    // Add releases each region from its unique_ptr into a list of plain pointers, so the list has
    // to delete them itself.
    ~COwnedROIs() override { DeleteAll(); }
    COwnedROIs& Add(std::unique_ptr<CROI> roi) {
        AddTail(roi.release());
        return *this;
    }
};

uint32_t Shape(double side) {
    // Neither the empty name nor the default colour matters here: the result is compared with the
    // checksums of regions that have other names.
    return Region(L"", side)->GetChecksum();
}

// The shape checksum of the track's region at every frame, 0 where it has none.
std::vector<uint32_t> Shapes(const CApp_QuantiROIManager& manager, uint32_t track, uint32_t frames) {
    std::vector<uint32_t> shapes;
    for (uint32_t g = 0; g < frames; ++g) {
        const CROI* roi = manager.GetROI(track, g);
        shapes.push_back(roi ? roi->GetChecksum() : 0);
    }
    return shapes;
}

// The bounding box of the track's region at every frame, none where it has none; read back from the
// region's own XML form when throughXML is set.
std::vector<std::vector<double>> Boxes(const CApp_QuantiROIManager& manager, uint32_t track, uint32_t frames,
                                       bool throughXML = false) {
    std::vector<std::vector<double>> boxes;
    for (uint32_t g = 0; g < frames; ++g) {
        // Stays all zero when the track has no region at this frame, so two managers agree on
        // missing regions too.
        SROIRect box{};
        if (CROI* roi = manager.GetROI(track, g))
            (throughXML ? *std::make_unique<CROI>(roi->ToXML(true)) : *roi).GetBoundingBox(box);
        boxes.push_back({box.left, box.top, box.right, box.bottom});
    }
    return boxes;
}

// The manager with one region at offset 2 at frames 0 to 9, shown at frame 0.
void FillTenFrames(CApp_QuantiROIManager& manager, const wchar_t* name = L"cell") {
    manager.SetLastFrame(9);
    // The temporary list deletes its regions at the end of the statement, so the manager must not
    // keep pointers into it.
    manager.UpdateROIs(COwnedROIs().Add(Region(name, 2)));
}

void UpdateAt(CApp_QuantiROIManager& manager, uint32_t frame, double side, const wchar_t* name = L"cell") {
    // Frames up to the last one already exist here, so the flag for skipped frames has nothing to
    // fill in.
    manager.SetCurrentFrame(frame, true);
    manager.UpdateROIs(COwnedROIs().Add(Region(name, side)));
}

TEST(QuantiROIManagerTest, AnEditCarriesOverToTheFramesThatStillShowTheEditedShape) {
    const uint32_t a = Shape(2), b = Shape(3), c = Shape(4);
    // The expected lists below tell the shapes apart by these numbers alone, so equal checksums
    // would make the comparisons worthless.
    ASSERT_TRUE(a != b && b != c && a != c);
    CApp_QuantiROIManager manager;
    FillTenFrames(manager);
    UpdateAt(manager, 5, 3);
    // Frame 5 showed a, and so did 6 to 9, so all of them take b. Frames before the edit keep a.
    EXPECT_EQ(Shapes(manager, 0, 10), (std::vector<uint32_t>{a, a, a, a, a, b, b, b, b, b}));

    CApp_QuantiROIManager edited;
    FillTenFrames(edited);
    UpdateAt(edited, 7, 3);
    UpdateAt(edited, 5, 4);
    // Frames 5 and 6 still showed a and take c. Frame 7 shows b from the earlier edit, which stops
    // the carrying over there.
    EXPECT_EQ(Shapes(edited, 0, 10), (std::vector<uint32_t>{a, a, a, a, a, c, c, b, b, b}));
}

TEST(QuantiROIManagerTest, AColourChangeAloneIsNotStored) {
    CApp_QuantiROIManager manager;
    FillTenFrames(manager);
    manager.UpdateROIs(COwnedROIs().Add(Region(L"cell", 2, RGB(0, 0, 255))));
    SElementDescription description;
    ASSERT_TRUE(manager.GetTrackInfo(0, description));
    // The update had the same shape in blue, and the track keeps its first red.
    EXPECT_EQ(description.colour, RGB(255, 0, 0));
    EXPECT_EQ(description.name, CString(L"cell"));
    // The product is taken in uint32_t and wraps modulo 2^32, as a 32-bit sum of the ten checksums
    // does.
    EXPECT_EQ(description.stamp, 10 * Shape(2)) << "the sum of the shape checksums of its frames";
}

TEST(QuantiROIManagerTest, ARenamedRegionLeavesItsTrackAndLaterTracksMoveDown) {
    CApp_QuantiROIManager manager;
    manager.SetLastFrame(3);
    manager.UpdateROIs(COwnedROIs().Add(Region(L"a", 2)).Add(Region(L"b", 3)).Add(Region(L"c", 4)));
    manager.UpdateROIs(COwnedROIs().Add(Region(L"a", 2)).Add(Region(L"b2", 3)).Add(Region(L"c", 4)));
    ASSERT_EQ(manager.GetNumberOfTracks(), 3u);
    // The track of b is erased, c moves from index 2 to 1, and b2 starts a new track at the end.
    // An index held across an update may therefore mean another track.
    const wchar_t* expected[] = {L"a", L"c", L"b2"};
    for (uint32_t t = 0; t < 3; ++t) {
        SElementDescription description;
        ASSERT_TRUE(manager.GetTrackInfo(t, description));
        EXPECT_EQ(description.name, CString(expected[t]));
    }
    // The new track has its shape at all four frames, 0 to 3.
    EXPECT_EQ(Shapes(manager, 2, 4), std::vector<uint32_t>(4, Shape(3)));
}

TEST(QuantiROIManagerTest, FramesSkippedWhileRecordingReceiveTheNextUpdateOnRequest) {
    const uint32_t a = Shape(2);
    for (const bool include : {true, false}) {
        CApp_QuantiROIManager manager;
        FillTenFrames(manager);
        // Jumps from last frame 9 to 12, so frames 10 and 11 are skipped. With the flag set the
        // next update fills them as well; otherwise they stay without a region.
        manager.SetCurrentFrame(12, include);
        manager.UpdateROIs(COwnedROIs().Add(Region(L"cell", 2)));
        const std::vector<uint32_t> shapes = Shapes(manager, 0, 13);
        const std::vector<uint32_t> tail(shapes.begin() + 10, shapes.end());
        EXPECT_EQ(tail, (include ? std::vector<uint32_t>{a, a, a} : std::vector<uint32_t>{0, 0, a}))
            << include;
    }
}

TEST(QuantiROIManagerTest, RunsOfEqualFramesSaveAsROIListsAndLoadBackEqual) {
    CApp_QuantiROIManager manager;
    FillTenFrames(manager);
    UpdateAt(manager, 5, 3);
    // Gives frames 6 to 9 the first shape again, leaving frame 5 as the only different one.
    UpdateAt(manager, 6, 2);
    CXML_DOMDocument document;
    ASSERT_TRUE(document.LoadXML(KetraVessamo::CVeskString(u"<Calculation/>")));
    CXML_DOMNode parent = document.GetRootElementNode();
    ASSERT_TRUE(manager.SaveToXML(parent));
    const CXML_DOMNode node = parent.GetChildNode(KetraVessamo::CVeskString(u"QuantROIManager"));
    ASSERT_TRUE(node.HasValidNode());
    ASSERT_EQ(node.GetNumberOfChildNodes(), 3);
    // Both ends are inclusive. Runs 0 to 4 and 6 to 9 have the same shape but are saved apart,
    // since frame 5 lies between them.
    const int32_t runs[3][2] = {{0, 4}, {5, 5}, {6, 9}};
    for (int i = 0; i < 3; ++i) {
        int32_t start = -1, end = -1;
        const CXML_DOMNode run = node.GetChildNode(i);
        EXPECT_EQ(run.GetName(), KetraVessamo::CVeskString(u"ROILIST"));
        EXPECT_TRUE(run.GetAttribute(u"StartPos", start) && run.GetAttribute(u"EndPos", end));
        EXPECT_EQ(start, runs[i][0]);
        EXPECT_EQ(end, runs[i][1]);
        EXPECT_EQ(run.GetNumberOfChildNodes(), 1);
    }
    CApp_QuantiROIManager loaded;
    ASSERT_TRUE(loaded.LoadFromXML(node));
    ASSERT_EQ(loaded.GetNumberOfTracks(), 1u);
    // The original is read through XML too, so both sides have gone through the same conversion.
    // Frame 10 lies past the end and must be empty in both.
    EXPECT_EQ(Boxes(loaded, 0, 11), Boxes(manager, 0, 11, true));
    EXPECT_EQ(loaded.GetLastFrame(), 9u);
}

TEST(QuantiROIManagerTest, SavingWithoutRegionsWritesNothing) {
    CXML_DOMDocument document;
    ASSERT_TRUE(document.LoadXML(KetraVessamo::CVeskString(u"<Calculation/>")));
    CXML_DOMNode parent = document.GetRootElementNode();
    CApp_QuantiROIManager empty;
    // No tracks at all counts as success with nothing to write, whereas a track without regions,
    // below, makes the save fail. The parent gets no child node in either case.
    EXPECT_TRUE(empty.SaveToXML(parent));
    // A region that arrives after the last frame leaves its track without regions.
    CApp_QuantiROIManager later;
    later.SetCurrentFrame(20, false);
    later.SetLastFrame(2);
    CXML_DOMDocument runs;
    ASSERT_TRUE(
        runs.LoadXML(KetraVessamo::CVeskString(u"<QuantROIManager><ROILIST StartPos=\"0\" EndPos=\"5\"/>"
                                               u"</QuantROIManager>")));
    ASSERT_TRUE(later.LoadFromXML(runs.GetRootElementNode()));
    later.UpdateROIs(COwnedROIs().Add(Region(L"cell", 2)));
    ASSERT_EQ(later.GetNumberOfTracks(), 1u);
    EXPECT_FALSE(later.SaveToXML(parent));
    EXPECT_EQ(parent.GetNumberOfChildNodes(), 0);
}

TEST(QuantiROIManagerTest, AnInvalidOrOverlongRunEndsTheLoad) {
    CApp_QuantiROIManager source;
    FillTenFrames(source);
    CXML_DOMDocument document;
    ASSERT_TRUE(document.LoadXML(KetraVessamo::CVeskString(u"<Calculation/>")));
    CXML_DOMNode parent = document.GetRootElementNode();
    ASSERT_TRUE(source.SaveToXML(parent));
    CXML_DOMNode node = parent.GetChildNode(0);
    const struct {
        int32_t start, end;
    } invalid[] = {{5, 3}, {-1, 4}, {0, CApp_QuantiROIManager::kMaxLoadedRun}};
    for (const auto& run : invalid) {
        CXML_DOMNode bad = node.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"ROILIST");
        bad.SetAttribute(u"StartPos", run.start);
        bad.SetAttribute(u"EndPos", run.end);
        // A later valid run is not read.
        CXML_DOMNode after = node.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"ROILIST");
        after.SetAttribute(u"StartPos", 20);
        after.SetAttribute(u"EndPos", 20);
        CApp_QuantiROIManager loaded;
        // The load still reports success and keeps the run 0 to 9 read before the bad one. A last
        // frame of 20 would show that reading went on.
        EXPECT_TRUE(loaded.LoadFromXML(node));
        EXPECT_EQ(loaded.GetLastFrame(), 9u) << run.start << ".." << run.end;
        EXPECT_EQ(Boxes(loaded, 0, 10), Boxes(source, 0, 10, true));
        // Both nodes are removed so that the next case again starts from the single valid run.
        bad.Destroy();
        after.Destroy();
    }
}

TEST(QuantiROIManagerTest, NoRegionOfTheManagerStaysListedGloballyOnAnyWayOut) {
    const size_t before = GetROIManager().GetCount();
    {
        CApp_QuantiROIManager manager;
        FillTenFrames(manager);
        manager.UpdateROIs(COwnedROIs().Add(Region(L"cell", 2)).Add(Region(L"other", 3)));
        // Each frame holds a region of its own, even where the shapes are equal: 2 tracks of 10
        // frames make 20 entries.
        EXPECT_EQ(GetROIManager().GetCount(), before + 20);
        manager.UpdateROIs(COwnedROIs().Add(Region(L"cell", 2)));
        EXPECT_EQ(GetROIManager().GetCount(), before + 10) << "an erased track";
        manager.RemoveAll();
        EXPECT_EQ(GetROIManager().GetCount(), before);
        EXPECT_EQ(manager.GetNumberOfTracks(), 0u);
        FillTenFrames(manager);
    }
    EXPECT_EQ(GetROIManager().GetCount(), before) << "the destructor";
    CApp_QuantiROIManager loaded;
    FillTenFrames(loaded);
    // An invalid node makes the load fail, unlike the run without EndPos below, which merely ends
    // it.
    EXPECT_FALSE(loaded.LoadFromXML(CXML_DOMNode()));
    CXML_DOMDocument document;
    ASSERT_TRUE(document.LoadXML(KetraVessamo::CVeskString(u"<QuantROIManager><ROILIST StartPos=\"3\"/>"
                                                           u"</QuantROIManager>")));
    EXPECT_TRUE(loaded.LoadFromXML(document.GetRootElementNode()));
    // The ten regions from before the load have left the global list as well.
    EXPECT_EQ(GetROIManager().GetCount(), before) << "a load that stopped at its first run";
}

} // namespace
