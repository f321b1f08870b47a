/*
 * Checks how the viewer's strategies turn an image and the viewer's state into panes, and how they
 * paint them. A test fills an image, sets the state, calls Recalculate, Paint or an update, and
 * then reads the context's stages, the panes or the pixels of a window picture. Image tools and
 * the cytofluorogram computation are replaced through the class registry by recording fakes, whose
 * static records tell how often they ran and with what. The section strategy is tested by a
 * derived fixture that shares the same viewer, cache and clean-up.
 */
#include "viewer/miv/MIVStrategyA.h"
#include "viewer/miv/MIVStrategyOrtho.h"

#include "Applications/core/CytofluorogramCalculator.h"

#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptionRouter.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDGenericCoordinate.h"
#include "jobs/core/testing/ScannerModes.h"
#include "platform/dc/WindowHandles.h"
#include "viewer/display/tests/DisplayImages.h"
#include "viewer/miv/tests/StandInApplication.h"
#include "viewer/miv/tests/StandInViewer.h"

#include "imagetools/processing/core/COMDegreeOfFreedom.h"
#include "imagetools/processing/core/ChannelCombinationTools.h"
#include "imagetools/processing/core/TopographyTools.h"
#include "numerics/imagecore/ProjectionTools.h"
#include "render3d/scene/FrameCoordinateSystem.h"
#include "render3d/scene/FrameMesh.h"
#include "render3d/scene/MIVPaneImaging.h"
#include "roi/core/tests/ROIFixtures.h"

#include <QWidget>
#include <cstring>
#include <filesystem>
#include <optional>
#include <tuple>

namespace {

// Channel 1's table: red 9 and the index in blue, unlike channel 0's IndexTable.
std::unique_ptr<CNDLookUpTable> SecondTable(uint32_t entries) {
    auto table = std::make_unique<CNDLookUpTable>();
    table->SetEntryCount(entries);
    // The index is cut to its low byte: in a table of 4096 entries, entry 300 has blue 300 - 256 =
    // 44.
    WriteSamples<uint32_t>(*table, [](size_t i) { return 0x090000u | uint32_t(i & 0xFF); });
    return table;
}

// Blocks of 32 x 32 pixels with a value each, so that a check at a block's centre survives scaling.
uint32_t BlockValue(uint32_t x, uint32_t y) {
    // A 512 x 512 image has 16 x 16 blocks, numbered 0 to 255 without a repeat, so a wrong block
    // shows as a wrong colour. Pixel (100, 70) lies in block column 3 and row 2: 3 + 16 * 2 = 35.
    return x / 32 + 16 * (y / 32);
}

// Not null, unlike the empty HWND with which some tests ask for a picture apart from the view.
constexpr HWND kWindow{1};

// What the fake tools were given and how often they ran.
struct SToolRecord {
    int runs = 0;
    uint32_t axis = 0;
    // Holds a different quantity for each kind of tool, as CRecordingTool::Record decides; -1
    // until a tool has written it.
    int32_t method = -1;
    // Starts at a count that no test expects, so that a 0 proves the tool ran and was given an
    // empty list.
    size_t referenceROIs = 99;
    // Called in the middle of a run, so that a test can act between two channels or change this
    // record.
    std::function<void()> onRun;
    int32_t targetImagesAtRun = -1;
    // Makes the fake succeed without delivering an image.
    bool yieldsNothing = false;
    std::vector<SOrthoSlicingParameters> slices;
    // Row mode, column and row of every line cut out.
    std::vector<std::tuple<bool, int32_t, int32_t>> lines;
};

// The tools' results: an 8 x 8 image of samples 9.
bool RunFake(CNDILToolCP& tool, SToolRecord& record) {
    // Counted before onRun is called, so the callback can tell which run it is in and still change
    // yieldsNothing for that same run.
    ++record.runs;
    if (record.onRun)
        record.onRun();
    // Read before a result is added: 0 means a fresh target, 1 means that the strategy handed in
    // an earlier image to be drawn into.
    record.targetImagesAtRun = tool.HasTarget() ? tool.GetTarget()->GetCount() : 0;
    // A target handed in is drawn into again.
    if (!record.yieldsNothing && tool.GetTarget()->GetCount() == 0)
        tool.GetTarget()->Add(GreyImage(8, 8, 8, [](uint32_t, uint32_t) { return 9; }).release());
    // Success is reported even without an image, so a caller has to look into the target to learn
    // that nothing came.
    return true;
}

// Derives from the real tool, so the strategy can set it up as usual while only Run is replaced.
// The strategy creates the instances through the registry, out of the tests' reach; that is why
// the record is static, with one for each tool class.
template <class Tool> class CRecordingTool : public Tool {
public:
    static SToolRecord s_record;
    static CObject* Create() { return new CRecordingTool; }
    bool Run(int32_t) override {
        Record(*this);
        // This tool needs a result whose length depends on its parameters, so it does not go
        // through RunFake. The record's onRun, yieldsNothing and targetImagesAtRun have no effect
        // on it.
        if constexpr (std::is_same_v<Tool, CNDILToolCP1DLineSeparation>) {
            // A profile along the line at half the sample range.
            ++s_record.runs;
            const CNDMultiDimImage* source = this->GetSource()->GetAt(0)->AsMultiDimImage();
            const RECT rect = source->GetImageRect();
            // Outside row mode the line runs down a column and gets one sample per image row. For
            // a 40 x 30 image that is 30 samples along Y; in row mode it is 40 along X.
            const bool column = !this->GetParameters().rowMode;
            auto profile = StoredImage({{column ? NDKind::Y : NDKind::X,
                                         uint32_t(column ? rect.bottom - rect.top : rect.right - rect.left)}},
                                       1, 8);
            WriteSamples<uint8_t>(*profile, [](size_t) { return 128; });
            this->GetTarget()->Add(profile.release());
            return true;
        }
        return RunFake(*this, s_record);
    }

private:
    // The branch is chosen at compile time, so each one may use members that just its own tool
    // class has. The last branch serves tools with a plain m_method, such as the depth map's.
    static void Record(Tool& tool) {
        if constexpr (std::is_same_v<Tool, CNDILToolCPOrthoProjection>) {
            // Cleared first, so that an axis left from an earlier run cannot pass for this one's.
            s_record.axis = 0;
            ConvertCOMDegreeOfFreedom(EITCOMDegreeOfFreedom(tool.GetProjectionDirection()), s_record.axis);
            s_record.method = tool.m_method;
        } else if constexpr (std::is_same_v<Tool, CNDILToolCPAmplitudeFitting>) {
            s_record.referenceROIs = tool.m_referenceROIs.size();
        } else if constexpr (std::is_same_v<Tool, CNDILToolCPOverlay>) {
            // The numbers are this record's own code: 4 for an OR overlay, which is tested first,
            // 1 for m_comp and 0 for neither.
            s_record.method = tool.m_or ? 4 : tool.m_comp ? 1 : 0;
        } else if constexpr (std::is_same_v<Tool, CNDILToolCP_SFP_Projection>) {
            s_record.method = int32_t(tool.GetShading().lightFactor);
        } else if constexpr (std::is_same_v<Tool, CNDILToolCPParallelProjection>) {
            s_record.method = tool.GetEvaluation().method;
        } else if constexpr (std::is_same_v<Tool, CNDILToolCPOrthoSlicing>) {
            s_record.slices.push_back(tool.GetParameters());
        } else if constexpr (std::is_same_v<Tool, CNDILToolCP1DLineSeparation>) {
            const S1DLineSeparationParameters& line = tool.GetParameters();
            s_record.lines.emplace_back(line.rowMode, line.column, line.row);
        } else if constexpr (std::is_same_v<Tool, CNDILToolCPPhysiology>) {
            // For the ratio the entry count of its table is kept, or -1 when it was given none.
            s_record.method = tool.m_lut ? int32_t(tool.m_lut->GetEntryCount()) : -1;
        } else {
            s_record.method = tool.m_method;
        }
    }
};
template <class Tool> SToolRecord CRecordingTool<Tool>::s_record;

// Puts the recording tool in the class registry under the real tool's name while it lives.
template <class Tool> class CToolRegistration {
public:
    CToolRegistration()
        : m_class{Tool::kClassName, int32_t(sizeof(CRecordingTool<Tool>)), kNoArchiveSchema,
                  &CRecordingTool<Tool>::Create, nullptr},
          m_registration(m_class) {
        // The record is static and would otherwise carry the counts of the previous test into this
        // one.
        CRecordingTool<Tool>::s_record = SToolRecord();
    }
    SToolRecord& Record() { return CRecordingTool<Tool>::s_record; }

private:
    // Declared before the registration that refers to it: it is built first and destroyed last, so
    // the registry entry does not outlive its class description.
    CRuntimeClass m_class;
    CRuntimeClassReplacement m_registration;
};

// What the fake cytofluorogram computation was given and did.
struct SCalculatorRecord {
    int opens = 0;
    int closes = 0;
    int setUps = 0;
    int masksComputed = 0;
    int masksApplied = 0;
    int computed3D = 0;
    int elementImages = 0;
    // Tile numbers in the order of the requests, the failing one included.
    std::vector<int32_t> tilesAsked;
    int32_t imagesAtSetUp = 0;
    SCytofluorogramSetup setup;
    uint32_t binaryEntries = 0;
    uint32_t frequencyEntries = 0;
    bool hasMask = true;
    // The tile whose diagram the computation cannot make; -1 for none.
    int32_t failingTile = -1;
    // In this order: the lowest count, the highest count and the automatic scale.
    SCytofluorogramFrequencies frequencies{3, 40, 20};
};

class CRecordingCalculator : public CCytofluorogramCalculator {
public:
    static SCalculatorRecord s_record;
    static CObject* Create() { return new CRecordingCalculator; }

    void Open() override { ++s_record.opens; }
    void Close() override { ++s_record.closes; }
    void SetUp(const SCytofluorogramSetup& setup) override {
        ++s_record.setUps;
        s_record.setup = setup;
        // The setup holds pointers to the images and tables. Their sizes are noted during the
        // call, because the tables go back to the catalogue later and the copied pointers may then
        // lead nowhere.
        s_record.imagesAtSetUp = setup.images->GetCount();
        s_record.binaryEntries = setup.binaryLUT ? setup.binaryLUT->GetEntryCount() : 0;
        s_record.frequencyEntries = setup.frequencyLUT ? setup.frequencyLUT->GetEntryCount() : 0;
    }
    void ComputeMask() override { ++s_record.masksComputed; }
    bool HasMask() const override { return s_record.hasMask; }
    OwnedImage ApplyMask(CNDMultiDimImage&, CNDAImage*, int32_t) override {
        ++s_record.masksApplied;
        // The results differ in their sample: 1 for a masked channel, 2 for a diagram tile and 3
        // for the overlay.
        return OwnedImage(GreyImage(8, 8, 8, [](uint32_t, uint32_t) { return 1; }).release());
    }
    // The overlay is lent, not given: it stays in the static owner, unlike the masked images and
    // tiles, which pass to the caller.
    CNDMultiDimImage* GetOverlayImage() override { return s_overlay.get(); }
    OwnedImage Make2DTile(int32_t tile, const RECT&, bool) override {
        // Noted before the failure is decided, so a test sees which tile stopped the sequence.
        s_record.tilesAsked.push_back(tile);
        if (tile == s_record.failingTile)
            return nullptr;
        return OwnedImage(GreyImage(8, 8, 8, [](uint32_t, uint32_t) { return 2; }).release());
    }
    void Compute3D() override { ++s_record.computed3D; }
    void PrepareElementImages() override { ++s_record.elementImages; }
    SCytofluorogramFrequencies GetFrequencies() const override { return s_record.frequencies; }

    // An image in the store, which goes before the store does.
    static std::unique_ptr<CNDMultiDimImage> s_overlay;
};
SCalculatorRecord CRecordingCalculator::s_record;
std::unique_ptr<CNDMultiDimImage> CRecordingCalculator::s_overlay;

// Enters the fake computation into the class registry while it lives.
class CCalculatorRegistration {
public:
    CCalculatorRegistration() {
        CRecordingCalculator::s_record = SCalculatorRecord();
        CRecordingCalculator::s_overlay = GreyImage(8, 8, 8, [](uint32_t, uint32_t) { return 3; });
    }
    // A test holds this object as a local, so the overlay goes at the end of the test body, ahead
    // of the fixture's TearDown and the end of the store.
    ~CCalculatorRegistration() { CRecordingCalculator::s_overlay.reset(); }
    SCalculatorRecord& Record() { return CRecordingCalculator::s_record; }

private:
    CRuntimeClass m_class{CCytofluorogramCalculator::kClassName, int32_t(sizeof(CRecordingCalculator)),
                          kNoArchiveSchema, &CRecordingCalculator::Create, nullptr};
    CRuntimeClassRegistration m_registration{m_class};
};

class MIVStrategyTest : public DisplayStoreTest {
protected:
    MIVStrategyTest() : DisplayStoreTest(u"viewer_miv_tests") {}
    void TearDown() override {
        // The order follows who uses what: the strategy goes before the data it works on, the
        // cached results and the image before the store, and the viewer's tables before the
        // catalogue.
        m_strategy.reset();
        m_data.CutCache(0);
        m_image.reset();
        m_viewer.m_luts.clear();
        CDBLookUpTables::DestroyInstance();
        DisplayStoreTest::TearDown();
    }

    // A width x height image of that many channels (and planes, when above 1), channel c holding
    // sample(c, x, y); the tables have as many entries as the bits have values.
    void ShowImage(uint32_t width, uint32_t height, uint32_t channels, int32_t bits = 8, uint32_t planes = 1,
                   std::function<uint32_t(uint32_t, uint32_t, uint32_t)> sample = nullptr) {
        // The channel axis comes last, so a whole channel lies in one piece and i / plane gives
        // its number. For 8 x 8 pixels in 3 planes a channel has 192 samples, and sample 200 is
        // channel 1, x = 0, y = 25 % 8 = 1. The plane is not passed on, so all planes of a channel
        // look alike.
        std::vector<TestAxis> axes{{NDKind::X, width}, {NDKind::Y, height}};
        if (planes > 1)
            axes.push_back({NDKind::Z, planes});
        axes.push_back({NDKind::Channel, channels});
        // More than 8 bits take two bytes a sample: 12-bit images have 16-bit storage and tables
        // of 4096 entries.
        const int32_t bytes = bits <= 8 ? 1 : 2;
        m_image = StoredImage(axes, bytes, bits);
        const size_t plane = size_t(width) * height * planes;
        const auto value = [&](size_t i) {
            return sample ? sample(uint32_t(i / plane), uint32_t(i % width), uint32_t(i / width % height))
                          : 0;
        };
        if (bytes == 1)
            WriteSamples<uint8_t>(*m_image, value);
        else
            WriteSamples<uint16_t>(*m_image, value);
        // The viewer receives a plain pointer, which must be set again whenever m_image is
        // replaced.
        m_viewer.m_image = m_image.get();
        m_viewer.m_luts.clear();
        for (uint32_t c = 0; c < channels; ++c)
            m_viewer.m_luts.push_back(c % 2 ? SecondTable(1u << bits) : IndexTable(1u << bits));
    }

    // The current stage holds what the panes show. Where a pane has no result, it contains fewer
    // images than there are panes.
    CMIVContext::SStage& DisplayStage() { return *m_viewer.m_context.GetCurrentStage(); }
    CNDMultiDimImage* DisplayImage(int32_t pane) {
        return DisplayStage().images.GetAt(pane)->AsMultiDimImage();
    }
    CNDAImage* DisplayLUT(int32_t pane) { return DisplayStage().luts.GetAt(pane); }

    // Where pane p shows a square image: centred in its inner rectangle.
    RECT ImagePlace(int32_t pane) {
        const RECT inner = m_viewer.m_context.GetPane(pane).GetInnerRect();
        // The shorter side decides. An inner rectangle of 516 x 512 gives a side of 512 with 2
        // pixels left free at either end of the width.
        const int32_t side = std::min(inner.right - inner.left, inner.bottom - inner.top);
        const int32_t left = inner.left + (inner.right - inner.left - side) / 2;
        const int32_t top = inner.top + (inner.bottom - inner.top - side) / 2;
        return RECT{left, top, left + side, top + side};
    }
    // Aims at the middle of the image pixel, where scaling cannot mix in a neighbour's colour.
    // With 512 image pixels on a side of 516, column 16 is read at int(16.5 * 516 / 512) = 16 from
    // the left.
    COLORREF ShownAt(int32_t pane, uint32_t x, uint32_t y, uint32_t size) {
        const RECT place = ImagePlace(pane);
        const int32_t side = place.right - place.left;
        return PixelAt(m_viewer.m_window, place.left + int32_t((x + 0.5) * side / size),
                       place.top + int32_t((y + 0.5) * side / size));
    }

    void PaintWhole(HWND window = kWindow) {
        CDC dc(m_viewer.m_window);
        m_strategy->Paint(window, dc, RECT{0, 0, m_viewer.m_window.width(), m_viewer.m_window.height()},
                          nullptr);
    }

    // Twice as wide as high, which gives two panes side by side a nearly square place each.
    CStandInViewer m_viewer{BlankImage(1040, 520)};
    CMIVStrategyData m_data{&m_viewer, &m_viewer.m_context};
    // The strategy and its data keep pointers to the members above them, so the order of these
    // declarations matters for construction and destruction.
    std::unique_ptr<CMIVStrategyA> m_strategy = std::make_unique<CMIVStrategyA>(&m_viewer, &m_data);
    std::unique_ptr<CNDMultiDimImage> m_image;
};

// Channel 1 holds the complement of channel 0, so panes with exchanged images or tables would
// fail. Block column 3, row 5 has the value 3 + 80 = 83: pane 0 shows index 83, pane 1 shows red 9
// with blue 255 - 83 = 172.
TEST_F(MIVStrategyTest, TwoChannelsShowThroughTheirTablesAndAScanBlockRepaintsOnlyItsRows) {
    ShowImage(512, 512, 2, 8, 1, [](uint32_t c, uint32_t x, uint32_t y) {
        return c == 0 ? BlockValue(x, y) : 255 - BlockValue(x, y);
    });
    PaintWhole();
    ASSERT_EQ(m_viewer.m_context.GetPaneCount(), 2);
    for (uint32_t by = 0; by < 16; by += 5)
        for (uint32_t bx = 0; bx < 16; bx += 3) {
            const uint32_t v = BlockValue(bx * 32, by * 32);
            EXPECT_EQ(ShownAt(0, bx * 32 + 16, by * 32 + 16, 512), IndexColour(v)) << bx << "," << by;
            EXPECT_EQ(ShownAt(1, bx * 32 + 16, by * 32 + 16, 512), RGB(9, 0, BYTE(255 - v)))
                << bx << "," << by;
        }
    // Raw data is shown without a calculation, so there is no result to cache.
    EXPECT_TRUE(m_data.GetCache().empty());

    // A scan writes rows 64 to 127 of channel 0.
    const QImage before = m_viewer.m_window;
    // The image's address and the stage count are kept to show that the update repaints the
    // existing content and builds nothing new.
    CNDMultiDimImage* channel0 = m_viewer.m_context.GetStage(0).images.GetAt(0)->AsMultiDimImage();
    const int32_t stages = m_viewer.m_context.GetStageCount();
    {
        // The access is held in a block of its own, so it is given back before the strategy reads
        // the samples.
        VeskHeld<KetraVessamo::CVeskMemoryAccess> access(
            m_image->GetDataPointer(KetraVessamo::VeskFlushSync));
        uint8_t* samples = reinterpret_cast<uint8_t*>(access->GetMemoryPtr());
        // Channel 0 comes first in memory, so its rows 64 to 127 are the samples 32768 to 65535.
        for (size_t i = 64 * 512; i < 128 * 512; ++i)
            samples[i] = 200;
    }
    // Both corners are inclusive and ordered x, y, channel: the full width, rows 64 to 127,
    // channel 0.
    m_strategy->UpdateRange(CNDGenericRange({0, 64, 0}, {511, 127, 0}), kWindow);
    EXPECT_EQ(m_viewer.m_windowPaints, 1);
    EXPECT_EQ(m_viewer.m_context.GetStageCount(), stages);
    EXPECT_EQ(m_viewer.m_context.GetStage(0).images.GetAt(0), channel0);
    EXPECT_TRUE(m_data.GetCache().empty());
    // Both points lie inside the scanned rows. The first held block value 35 before and must now
    // show 200.
    EXPECT_EQ(ShownAt(0, 100, 70, 512), IndexColour(200));
    EXPECT_EQ(ShownAt(0, 500, 125, 512), IndexColour(200));
    const RECT pane0 = ImagePlace(0);
    const double scale = double(pane0.right - pane0.left) / 512;
    // The band starts one pixel above the scaled rows and is three pixels higher than they are,
    // because an edge row may fall on either side when the image is scaled.
    const QRect band(pane0.left, pane0.top + int(64 * scale) - 1, pane0.right - pane0.left,
                     int(64 * scale) + 3);
    // Pane 1 counts as outside too, so repainting the other channel with different pixels would be
    // noticed.
    int changedOutside = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != m_viewer.m_window.pixel(x, y) && !band.contains(x, y))
                ++changedOutside;
    EXPECT_EQ(changedOutside, 0);
    // The window is asked to show those rows only.
    const RECT shown = m_viewer.m_shown;
    EXPECT_LE(shown.top, pane0.top + int(64 * scale));
    EXPECT_GE(shown.bottom, pane0.top + int(128 * scale));
    EXPECT_LT(shown.bottom - shown.top, int(64 * scale) + 8);
    EXPECT_LE(shown.left, pane0.left);

    std::filesystem::create_directories(VIEWER_MIV_ARTIFACT_DIR);
    EXPECT_TRUE(m_viewer.m_window.save(
        QString::fromStdString(std::string(VIEWER_MIV_ARTIFACT_DIR) + "/viewer-panes.png")));
}

// In the view the panes lie in the current pane alone is framed; a picture of them drawn apart from any
// view frames none.
TEST_F(MIVStrategyTest, TheCurrentPaneAloneShowsItsSelectionFrame) {
    ShowImage(64, 64, 2);
    m_viewer.m_state.SetCurrentPane(1);
    // A real widget, whose handle makes this a painting in a view, in contrast to the empty handle
    // further down.
    QWidget view;
    PaintWhole(platform::HandleOf(&view));
    ASSERT_EQ(m_viewer.m_context.GetPaneCount(), 2);
    // The brush's colour on the ring between the inner and the full rectangle of a pane.
    const auto ringShade = [this](int32_t pane) {
        const RECT inner = m_viewer.m_context.GetPane(pane).GetInnerRect();
        const int y = (inner.top + inner.bottom) / 2;
        // One pixel left of the inner rectangle and halfway down lies on the frame's ring, clear
        // of the image and the corners.
        return m_viewer.m_window.pixel(inner.left - 1, y);
    };
    EXPECT_EQ(ringShade(1), qRgb(0x37, 0x37, 0x37));
    EXPECT_NE(ringShade(0), qRgb(0x37, 0x37, 0x37));
    // Wiped so that the frame left by the first painting cannot be read again after the second.
    m_viewer.m_window.fill(Qt::black);
    PaintWhole(HWND{});
    EXPECT_NE(ringShade(1), qRgb(0x37, 0x37, 0x37)) << "a picture apart from the view";
    EXPECT_EQ(m_viewer.m_context.GetPane(0).GetTitle().Str(), L"Selection");
}

// A picture drawn apart from the view, as Snap takes it, lays the panes out in its own area and leaves the
// view's layout and the panes' place in the view as they were: a pane's window, such as the 3-D view's,
// is neither moved nor resized by it, which would drop what it shows.
TEST_F(MIVStrategyTest, APictureApartFromTheViewLeavesThePanesWhereTheViewShowsThem) {
    ShowImage(64, 64, 2);
    QWidget view;
    PaintWhole(platform::HandleOf(&view));
    ASSERT_EQ(m_viewer.m_context.GetPaneCount(), 2);
    const auto rectOf = [](const RECT& r) {
        return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    };
    // Copies of the rectangles are taken, because the panes themselves are laid out anew for the
    // picture.
    std::vector<QRect> shown;
    for (int32_t p = 0; p < 2; ++p)
        shown.push_back(rectOf(m_viewer.m_context.GetPane(p).GetRect()));
    QImage picture(300, 200, QImage::Format_RGB32);
    CDC apart(picture);
    ASSERT_TRUE(m_strategy->Paint(HWND{}, apart, RECT{0, 0, 300, 200}, nullptr));
    for (int32_t p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const CMIVPane& pane = m_viewer.m_context.GetPane(p);
        EXPECT_EQ(rectOf(pane.GetRect()), shown[size_t(p)]);
        // Besides its rectangle, the pane must keep its parent: the empty handle of the picture
        // does not replace the view.
        EXPECT_EQ(pane.GetParentWindow(), &view);
    }
}

TEST_F(MIVStrategyTest, ASinglePaneShowsTheROIsOfItsSetOverItsImage) {
    ShowImage(64, 64, 1);
    // The topography view makes the single pane show the levelling set, into which the ROI below
    // is put.
    m_viewer.m_state.SetTopoViewFlag(true);
    CROI* reference = roi_testing::PolygonROI(roi_testing::Square(8, 8, 56, 56)).release();
    // A COLORREF has red in its lowest byte, so this is yellow. QImage stores red highest, which
    // is why the pixels below are compared with 0xFFFF00.
    reference->SetColour(0x00FFFF);
    reference->SetVisible(true);
    m_viewer.m_context.GetROISet(e_ROISET_TOPOLEVEL)->GetContainer()->AddROI(reference);
    PaintWhole();
    ASSERT_EQ(m_viewer.m_context.GetPaneCount(), 1);
    ASSERT_EQ(m_viewer.m_context.GetPane(0).GetAuxiliaryViewKind(), e_ROISET_TOPOLEVEL);
    const RECT inner = m_viewer.m_context.GetPane(0).GetInnerRect();
    int outline = 0;
    for (int y = 0; y < m_viewer.m_window.height(); ++y)
        for (int x = 0; x < m_viewer.m_window.width(); ++x)
            if ((m_viewer.m_window.pixel(x, y) & 0xFFFFFF) == 0xFFFF00) {
                ++outline;
                EXPECT_TRUE(x >= inner.left && x < inner.right && y >= inner.top && y < inner.bottom);
            }
    EXPECT_GT(outline, 100) << "the square's outline in the ROI's colour";
}

TEST_F(MIVStrategyTest, TheViewExtentIsFramedInXorOverAPaneWhoseSetHoldsROIs) {
    ShowImage(64, 64, 1);
    m_viewer.m_state.SetTopoViewFlag(true);
    PaintWhole();
    const RECT place = ImagePlace(0);
    // Window coordinates of two opposite corners, 10 and 40 pixels inside the picture's place.
    const std::array<double, 4> corners{double(place.left + 10), double(place.top + 10),
                                        double(place.left + 40), double(place.top + 40)};
    CMIVContext::ViewExtent extent{};
    // The four doubles are copied byte for byte into the start of the extent, whose type differs
    // from the array's.
    std::memcpy(extent.data(), corners.data(), sizeof corners);
    m_viewer.m_context.SetViewExtent(extent);
    // Pixels of the extent's top edge in the picture's colour turned over.
    const auto framed = [&] {
        int pixels = 0;
        for (int32_t x = place.left + 10; x < place.left + 40; ++x)
            pixels += PixelAt(m_viewer.m_window, x, place.top + 10) == (IndexColour(0) ^ 0xFFFFFF);
        return pixels;
    };
    PaintWhole();
    EXPECT_EQ(framed(), 0) << "an empty set frames nothing";

    // Placed at image pixels 50 to 60 of 64, far from the extent near the top left, so that its
    // outline adds nothing to the count.
    CROI* region = roi_testing::PolygonROI(roi_testing::Square(50, 50, 60, 60)).release();
    region->SetVisible(true);
    m_viewer.m_context.GetROISet(e_ROISET_TOPOLEVEL)->GetContainer()->AddROI(region);
    PaintWhole();
    // More than 5 and fewer than 30 of the 30 pixels: a missing frame would give 0 and a solid one
    // 30.
    EXPECT_GT(framed(), 5) << "the dashes";
    EXPECT_LT(framed(), 30) << "with gaps";
    EXPECT_EQ(PixelAt(m_viewer.m_window, place.left + 25, place.top + 25), IndexColour(0)) << "no brush";
}

TEST_F(MIVStrategyTest, WhileTheViewMovesTheImagesAxesRunAlongItsPicture) {
    ShowImage(64, 64, 1);
    m_viewer.m_state.SetTopoViewFlag(true);
    // White pixels just inside the picture's top and left edges, where the axes' ticks go.
    const auto ticks = [this] {
        const RECT place = ImagePlace(0);
        int pixels = 0;
        // Three lines of pixels, 2 to 4 inside each edge. The ends are left out by 10 pixels, and
        // the left edge is walked at half the pace, which covers its upper half.
        for (int32_t i = 2; i < 5; ++i)
            for (int32_t along = place.left + 10; along < place.right - 10; ++along) {
                pixels += PixelAt(m_viewer.m_window, along, place.top + i) == RGB(255, 255, 255);
                pixels += PixelAt(m_viewer.m_window, place.left + i, place.top + (along - place.left) / 2) ==
                          RGB(255, 255, 255);
            }
        return pixels;
    };
    PaintWhole();
    EXPECT_EQ(ticks(), 0);
    // The same image painted again: the interacting flag alone brings the axes in.
    m_viewer.m_state.SetInteracting(true);
    PaintWhole();
    EXPECT_GT(ticks(), 10);
}

TEST_F(MIVStrategyTest, APanePrintedIntoA300DpiTargetFillsItAtThatResolution) {
    // Columns one pixel wide, so that a picture stretched from the screen shows uneven columns.
    ShowImage(64, 64, 1, 8, 1, [](uint32_t, uint32_t x, uint32_t) { return x % 2 ? 255 : 0; });
    PaintWhole();
    CMIVPane& pane = m_viewer.m_context.GetPane(0);
    const RECT onScreen = pane.GetRect();
    QImage page(1280, 1280, QImage::Format_RGB32);
    // Dots per metre: 11811 * 0.0254 gives 300 dots per inch.
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    // White paper makes anything drawn outside the given area visible.
    page.fill(Qt::white);
    {
        // The device context lives in this block, so that drawing has ended before the page's
        // pixels are read.
        CDC dc(page);
        dc.SetPrinting(true);
        pane.DrawInto(dc, RECT{20, 20, 1260, 1260});
    }
    EXPECT_EQ(PixelAt(page, 19, 640), RGB(255, 255, 255)) << "nothing outside the area";
    EXPECT_EQ(PixelAt(page, 20, 20), IndexColour(0));
    // The last image column is 63, an odd one, so the far corner shows 255.
    EXPECT_EQ(PixelAt(page, 1259, 1259), IndexColour(255));
    // 64 columns over 1240 device pixels: 19 or 20 each.
    std::vector<int32_t> widths{1};
    for (int32_t x = 21; x < 1260; ++x)
        if (PixelAt(page, x, 640) == PixelAt(page, x - 1, 640))
            ++widths.back();
        else
            widths.push_back(1);
    ASSERT_EQ(widths.size(), 64u);
    // 1240 / 64 = 19.375, so an even spread gives runs of 19 and 20 pixels. A screen picture blown
    // up to this size would vary more.
    for (const int32_t width : widths)
        EXPECT_TRUE(width == 19 || width == 20) << width;
    EXPECT_EQ(
        (std::array{pane.GetRect().left, pane.GetRect().top, pane.GetRect().right, pane.GetRect().bottom}),
        (std::array{onScreen.left, onScreen.top, onScreen.right, onScreen.bottom}))
        << "the pane keeps its place on the screen";
    // The pane is lent the target's context for the drawing alone and must not keep it, since it
    // is gone by now.
    EXPECT_EQ(pane.GetDeviceContext(), nullptr);
}

TEST_F(MIVStrategyTest, PanesFollowTheTilingTheChannelsAndTheDisplayFlags) {
    ShowImage(8, 8, 3);
    CMIVState& state = m_viewer.m_state;
    state.SetOverlayFlags(CMIVState::kFlagRatio | CMIVState::kFlagOverlay);
    m_strategy->Recalculate(false);
    // Three channels, each with one bit of the mask, then the ratio and the overlay.
    ASSERT_EQ(m_viewer.m_context.GetPaneCount(), 5);
    // The overlay panes take the whole mask, channels beyond the image's included.
    const std::vector<std::pair<uint32_t, uint32_t>> expected{
        {1, 0}, {2, 0}, {4, 0}, {0xFFFF, 1}, {0xFFFF, 2}};
    for (int32_t p = 0; p < 5; ++p) {
        EXPECT_EQ(m_viewer.m_context.GetPane(p).GetDescr().channelMask, expected[size_t(p)].first) << p;
        EXPECT_EQ(m_viewer.m_context.GetPane(p).GetDescr().displayFlag, expected[size_t(p)].second) << p;
    }

    // Without tiling the five panes become one, and of the contents asked for it shows the
    // overlay.
    state.SetTileMode(CMIVState::kNotTiled);
    m_strategy->Recalculate(false);
    ASSERT_EQ(m_viewer.m_context.GetPaneCount(), 1);
    EXPECT_EQ(m_viewer.m_context.GetPane(0).GetDescr().displayFlag, CMIVState::kFlagOverlay);

    m_viewer.m_image = nullptr;
    // Set beforehand so that the reset by a viewer without an image can be seen; panes and stages
    // go as well.
    m_viewer.m_context.SetStretchToFill(1);
    m_strategy->Recalculate(false);
    EXPECT_EQ(m_viewer.m_context.GetPaneCount(), 0);
    EXPECT_EQ(m_viewer.m_context.GetStageCount(), 0);
    EXPECT_EQ(m_viewer.m_context.GetStretchToFill(), 0);
}

TEST_F(MIVStrategyTest, EveryPaneTakesTheROISetOfTheModesWhenBuiltAndWhenLaidOut) {
    ShowImage(8, 8, 2);
    CMIVState& state = m_viewer.m_state;
    state.SetOverlayFlags(CMIVState::kFlagCyto2D);
    state.SetQuantificationMethod(CMIVState::kQuantifyCFMask);
    state.SetMaskShown(true);
    m_strategy->Recalculate(false);
    const auto kinds = [&] {
        std::vector<EROISet> kinds;
        for (int32_t p = 0; p < m_viewer.m_context.GetPaneCount(); ++p)
            kinds.push_back(m_viewer.m_context.GetPane(p).GetAuxiliaryViewKind());
        return kinds;
    };
    // The two channel panes take the mask's set and the diagram pane the set of the 2-D
    // cytofluorogram.
    EXPECT_EQ(kinds(), (std::vector<EROISet>{e_ROISET_CFMASK, e_ROISET_CFMASK, e_ROISET_CF2D}));

    // The scanner's ROI scan starts while the panes stay; the next layout follows it, and a scan
    // running with it leaves its regions alone.
    scanner_testing::CScannerModes scanner;
    scanner.roiScan = true;
    // A layout without a recalculation is enough to change the sets of panes that already exist.
    m_strategy->UpdateLayout(nullptr);
    EXPECT_EQ(kinds(), std::vector<EROISet>(3, e_ROISET_ROISCAN));
    m_viewer.m_busy = true;
    PaintWhole();
    EXPECT_EQ(kinds(), std::vector<EROISet>(3, e_ROISET_NONE));
}

// The viewers named by the client-rectangle requests, delivered on the publishing thread.
class CClientRectRequests : public CLSubscriber {
public:
    // Creates the router for the time of the test, so it must exist before the panes are rebuilt.
    CClientRectRequests() {
        CLSubscriptionRouter::CreateInstance();
        Subscribe(typeid(TM_APPLOGIC_Ask4ClientRect), kSubscribeDirect);
    }
    ~CClientRectRequests() override { CLSubscriptionRouter::DestroyInstance(); }
    void OnMessage(CLSubscriptive* message) override {
        if (auto* request = dynamic_cast<TM_APPLOGIC_Ask4ClientRect*>(message))
            viewers.push_back(request->GetViewer());
    }
    std::vector<CMIVViewerModel*> viewers;
};

TEST_F(MIVStrategyTest, RebuildingThePanesAsksTheViewersWindowForItsClientRectangle) {
    CClientRectRequests requests;
    ShowImage(8, 8, 2);
    m_strategy->Recalculate(false);
    // One request for the whole rebuild, not one per pane, and it names this viewer.
    EXPECT_EQ(requests.viewers, std::vector<CMIVViewerModel*>{&m_viewer});
    // A display update keeps the panes and asks nothing.
    m_strategy->UpdateDisplay(nullptr);
    EXPECT_EQ(requests.viewers.size(), 1u);
}

TEST_F(MIVStrategyTest, ASelectedFrameBeyondTheLastShowsTheFirst) {
    ShowImage(4, 4, 2, 8, 3, [](uint32_t, uint32_t x, uint32_t) { return x; });
    m_viewer.m_state.SetSelectedFrame(2);
    m_strategy->Recalculate(false);
    // Three planes make frames 0 to 2, so 2 is the last valid one and stays, while 7 falls back to
    // 0.
    EXPECT_EQ(m_viewer.m_state.GetSelectedFrame(), 2);
    EXPECT_EQ(m_viewer.m_context.GetFrameCount(), 3);
    // The pane shows a single frame cut from the stack, so just width and height are left as
    // dimensions.
    EXPECT_EQ(DisplayImage(0)->GetDimensionCount(), 2);

    m_viewer.m_state.SetSelectedFrame(7);
    m_strategy->Recalculate(false);
    EXPECT_EQ(m_viewer.m_state.GetSelectedFrame(), 0);
    EXPECT_EQ(DisplayStage().images.GetCount(), 2);
}

// An image of fewer panes than the one before starts at its first pane when the pane chosen lies past
// them, so that a person can step through them.
TEST_F(MIVStrategyTest, ACurrentPanePastTheNewPanesBecomesTheFirst) {
    ShowImage(4, 4, 2);
    m_viewer.m_state.SetCurrentPane(1);
    m_strategy->Recalculate(false);
    ASSERT_EQ(m_viewer.m_context.GetPaneCount(), 2);
    EXPECT_EQ(m_viewer.m_state.GetCurrentPane(), 1) << "a pane among the new ones stays chosen";
    // Chosen while the old panes are still there; the check comes with the next recalculation.
    m_viewer.m_state.SetCurrentPane(5);
    ShowImage(4, 4, 2, 8, 1, [](uint32_t, uint32_t x, uint32_t) { return x; });
    m_strategy->Recalculate(false);
    ASSERT_EQ(m_viewer.m_context.GetPaneCount(), 2);
    EXPECT_EQ(m_viewer.m_state.GetCurrentPane(), 0);
}

TEST_F(MIVStrategyTest, TheLUTModeGivesTheChannelPanesGlowOrGrayAndEveryReferenceIsGivenBack) {
    ShowImage(8, 8, 2);
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    // Takes a reference to find the catalogue's table and gives it back at once. The pointer
    // serves for comparison, and the strategy's own reference keeps the table in place.
    const auto shared = [&](const wchar_t* name, int32_t entries) {
        CNDLookUpTable* table = catalogue->AddLUTReferenceByName(name, entries, false);
        catalogue->ReleaseLUTReference(table);
        return static_cast<CNDAImage*>(table);
    };
    struct Case {
        int32_t mode;
        bool underflow;
        const wchar_t* name;
    };
    for (const Case& c :
         {Case{1, false, L"Glow (O)"}, Case{1, true, L"Glow (O&U)"}, Case{2, false, L"Gray"}}) {
        // Mode 1 shows glow and the underflow setting picks between its two tables; mode 2 shows
        // gray.
        m_viewer.m_state.SetLUTToggle(c.mode);
        m_viewer.m_showUnderflow = c.underflow;
        m_strategy->Recalculate(false);
        EXPECT_EQ(DisplayLUT(0), shared(c.name, 256)) << c.name;
        EXPECT_EQ(DisplayLUT(1), shared(c.name, 256)) << c.name;
    }
    m_viewer.m_state.SetLUTToggle(0);
    m_strategy->Recalculate(false);
    // Mode 0 goes back to the viewer's own table for the channel.
    EXPECT_EQ(DisplayLUT(1), m_viewer.m_luts[1].get());

    ShowImage(8, 8, 2, 12);
    m_viewer.m_state.SetLUTToggle(2);
    m_strategy->Recalculate(false);
    EXPECT_EQ(static_cast<CNDLookUpTable*>(DisplayLUT(0))->GetEntryCount(), 4096u);
    for (const wchar_t* name : {L"Glow (O)", L"Glow (O&U)", L"Gray"}) {
        CNDLookUpTable* table = catalogue->AddLUTReferenceByName(name, 4096, false);
        // One reference is the query's own and the other is the strategy's. It holds the three
        // tables in the size of the current image even though gray alone is shown, and a count of
        // 3 would mean that one recalculation kept a reference too many.
        EXPECT_EQ(catalogue->GetReferenceCount(table), 2) << name;
        catalogue->ReleaseLUTReference(table);
    }

    m_strategy->ReleasePanes();
    for (const wchar_t* name : {L"Glow (O)", L"Glow (O&U)", L"Gray"}) {
        CNDLookUpTable* table = catalogue->AddLUTReferenceByName(name, 4096, false);
        // After the panes are released, the query's own reference is the last one.
        EXPECT_EQ(catalogue->GetReferenceCount(table), 1) << name;
        catalogue->ReleaseLUTReference(table);
    }
}

TEST_F(MIVStrategyTest, AStrategyBeingClosedPaintsNothingAndLeavesTheContextAsItWas) {
    ShowImage(16, 16, 1, 8, 1, [](uint32_t, uint32_t, uint32_t) { return 200; });
    m_strategy->SetClosing();
    const QImage before = m_viewer.m_window;
    {
        CDC dc(m_viewer.m_window);
        // An unusual text colour, so that a painting which sets its own would be noticed.
        dc.SetTextColor(RGB(1, 2, 3));
        EXPECT_TRUE(m_strategy->Paint(
            kWindow, dc, RECT{0, 0, m_viewer.m_window.width(), m_viewer.m_window.height()}, nullptr));
        EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
        // RestoreDC fails when no saved state is left, which shows that Paint returned without
        // leaving one behind.
        EXPECT_FALSE(dc.RestoreDC(-1));
    }
    EXPECT_EQ(m_viewer.m_window, before);
}

TEST_F(MIVStrategyTest, StampingTheRenderTimeStampsTheStateAndRefreshesTheWindow) {
    EXPECT_EQ(m_viewer.m_state.GetRenderStamp(), 0u);
    m_strategy->StampRenderTime(0);
    EXPECT_GT(m_viewer.m_state.GetRenderStamp(), 0u);
    // The stamp alone changes no pixel, so the window has to be asked to refresh.
    EXPECT_EQ(m_viewer.m_refreshes, 1);
}

TEST_F(MIVStrategyTest, RawDataInTheGalleryLeavesMostOfTheProgressToPainting) {
    CMIVState state;
    state.SetLayoutMode(CMIVState::kLayoutGallery);
    // 0.4 of 12.4 parts is about 3 percent for the calculation; the remaining 97 percent go to
    // painting.
    EXPECT_DOUBLE_EQ(CMIVStrategyA::PipelineShare(state), 0.4 / 12.4);
}

TEST_F(MIVStrategyTest, AnUnknownCalculationMethodIsAnInternalError) {
    ShowImage(8, 8, 1, 8, 3);
    m_viewer.m_state.SetCalculationMethod(3);
    try {
        m_strategy->Recalculate(false);
        // Reached just when no error was thrown; without it, a silent return would pass the test.
        ADD_FAILURE() << "no error";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(error->GetText(), L"Internal Error (LLASSERT)");
        EXPECT_EQ(error->GetFile(), L"MIVStrategyA");
    }
}

TEST_F(MIVStrategyTest, ChannelsBeyondTheThirtySecondAreLeftOut) {
    ShowImage(2, 2, 33);
    // The mask has 32 bits, one for each channel, so the 33rd has none and is left out already in
    // the stage made from the input.
    m_viewer.m_state.SetChannelMask(0xFFFFFFFF);
    m_strategy->Recalculate(false);
    EXPECT_EQ(m_viewer.m_context.GetStage(1).images.GetCount(), 32);
    EXPECT_EQ(DisplayStage().images.GetCount(), 32);
}

TEST_F(MIVStrategyTest, AProjectionIsCachedUntilASettingItDependsOnChanges) {
    CToolRegistration<CNDILToolCPOrthoProjection> projection;
    ShowImage(8, 8, 2, 8, 3);
    m_viewer.m_state.SetCalculationMethod(eCalcProjection);
    m_strategy->Recalculate(false);
    // One run and one cache entry per channel. Changing the tables leaves the results valid;
    // changing the transparency makes both stale, which brings the runs from 2 to 4.
    EXPECT_EQ(projection.Record().runs, 2);
    ASSERT_EQ(m_data.GetCache().size(), 2u);
    EXPECT_EQ(projection.Record().axis, NDKind::Z);
    EXPECT_EQ(DisplayImage(0)->GetImageRect().right, 8);

    m_viewer.m_state.SetLUTToggle(CMIVState::kLUTModeGray);
    m_strategy->Recalculate(false);
    EXPECT_EQ(projection.Record().runs, 2);

    m_viewer.m_state.GetCalculationSettings().transparencyFactor = 0.5;
    m_strategy->Recalculate(false);
    EXPECT_EQ(projection.Record().runs, 4);

    // The SFP method is no orthogonal projection: it runs as method 0.
    m_viewer.m_state.GetCalculationSettings().projectionMethod = CMIVState::kProjectionSFP;
    m_strategy->Recalculate(false);
    EXPECT_EQ(projection.Record().method, 0);

    // New data scanned into a channel drops its cached result; the next idle painting recomputes.
    m_viewer.m_busy = true;
    // The range covers the whole stack of channel 1 and nothing of channel 0, so cache entry 0
    // keeps its result and entry 1 loses its own.
    m_strategy->UpdateRange(CNDGenericRange({0, 0, 0, 1}, {7, 7, 2, 1}), kWindow);
    EXPECT_TRUE(m_data.GetCache()[0].result);
    EXPECT_FALSE(m_data.GetCache()[1].result);
    // Painting while busy must leave this count alone. The first idle painting adds one run, for
    // the channel whose result was dropped, and not two.
    const int runs = projection.Record().runs;
    PaintWhole();
    EXPECT_EQ(projection.Record().runs, runs);
    m_viewer.m_busy = false;
    PaintWhole();
    EXPECT_EQ(projection.Record().runs, runs + 1);
}

TEST_F(MIVStrategyTest, AScanBlockThatRecalculatesTakesTheImageSignatureOnce) {
    ShowImage(8, 8, 2);
    m_strategy->Recalculate(false);
    // The block's check finds a change; its recalculation keeps the signature the check took.
    m_viewer.m_busy = true;
    m_viewer.m_recompute = true;
    // Set to 0 after the first recalculation, so that the signatures of the scan block alone are
    // counted.
    m_viewer.m_signaturesTaken = 0;
    m_strategy->UpdateRange(CNDGenericRange({0, 0, 0}, {7, 3, 1}), kWindow);
    // The viewer's wish for a recalculation is cleared by the recalculation, which proves that the
    // block went beyond a repaint.
    EXPECT_FALSE(m_viewer.m_recompute) << "it recalculated";
    EXPECT_EQ(m_viewer.m_signaturesTaken, 1);
    EXPECT_EQ(m_viewer.m_context.GetImageCheckSum(), m_image->GetCheckSum(7));

    // A recalculation that no check went before takes a signature of its own, and only one.
    m_viewer.m_signaturesTaken = 0;
    m_strategy->Recalculate(false);
    m_strategy->Recalculate(false);
    EXPECT_EQ(m_viewer.m_signaturesTaken, 2);
    EXPECT_EQ(m_viewer.m_context.GetImageCheckSum(), m_image->GetCheckSum(7));
}

TEST_F(MIVStrategyTest, TheProjectionAxisFollowsTheStack) {
    CToolRegistration<CNDILToolCPOrthoProjection> projection;
    struct Case {
        std::vector<TestAxis> axes;
        uint32_t axis;
    };
    const std::vector<Case> cases{
        {{{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Lambda, 3}, {NDKind::Channel, 1}}, NDKind::Lambda},
        // Four axes make no stack: the window shows the raw data.
        {{{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 2}, {NDKind::Lambda, 3}, {NDKind::Channel, 1}}, 0},
        {{{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::T, 3}, {NDKind::Channel, 1}}, NDKind::T},
        // The angle stack's axis has no automation code: nothing is projected.
        {{{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Angle, 3}, {NDKind::Channel, 1}}, 0},
        {{{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 1}}, 0},
    };
    for (const Case& c : cases) {
        // An empty record has axis 0, so an expected 0 means that the projection did not run.
        projection.Record() = {};
        // Set anew in each pass, because an image that cannot be projected may have put the method
        // back to raw data.
        m_viewer.m_state.SetCalculationMethod(eCalcProjection);
        m_image = StoredImage(c.axes, 1, 8);
        m_viewer.m_image = m_image.get();
        m_viewer.m_luts.clear();
        m_viewer.m_luts.push_back(IndexTable(256));
        m_strategy->Recalculate(false);
        EXPECT_EQ(projection.Record().axis, c.axis) << c.axes.size();
        // Keeps the results of one image from being found for the next.
        m_strategy->ClearCache();
    }
}

TEST_F(MIVStrategyTest, TheStateIsBroughtIntoLineWithTheImageBeforeThePanesAreBuilt) {
    // The cases reach this object by reference, so the ROI scan can be switched on inside a case
    // and off again before the next.
    scanner_testing::CScannerModes scanner;
    struct Case {
        const char* what;
        uint32_t planes;
        int32_t kind;
        std::function<void(CMIVState&)> set;
        std::function<void(const CMIVState&)> check;
    };
    const std::vector<Case> cases{
        {"a plane under projection", 1, NDSampleKind::Single,
         [](CMIVState& state) { state.SetCalculationMethod(eCalcProjection); },
         [](const CMIVState& state) { EXPECT_EQ(state.GetCalculationMethod(), eCalcRawData); }},
        {"a stack under projection", 3, NDSampleKind::Single,
         [](CMIVState& state) { state.SetCalculationMethod(eCalcProjection); },
         [](const CMIVState& state) { EXPECT_EQ(state.GetCalculationMethod(), eCalcProjection); }},
        {"a colour image", 1, NDSampleKind::Rgba,
         [](CMIVState& state) {
             state.SetOverlayFlags(CMIVState::kFlagOverlay);
             state.SetMaskShown(true);
         },
         [](const CMIVState& state) {
             EXPECT_EQ(state.GetOverlayFlags(), 0);
             EXPECT_FALSE(state.IsMaskShown());
         }},
        {"a ROI scan", 1, NDSampleKind::Single,
         [&scanner](CMIVState& state) {
             state.SetQuantificationMethod(3);
             scanner.roiScan = true;
         },
         [](const CMIVState& state) {
             EXPECT_EQ(state.GetQuantificationMethod(), CMIVState::kNoQuantification);
         }},
    };
    const CMIVState fresh;
    for (const Case& c : cases) {
        // Each case starts from a fresh state, so a change forced by one image does not leak into
        // the next.
        m_viewer.m_state.Assign(fresh);
        scanner.roiScan = false;
        ShowImage(8, 8, 2, 8, c.planes);
        if (c.kind == NDSampleKind::Rgba) {
            // Replaces the image that ShowImage has just made, so the viewer's pointer must follow
            // at once.
            m_image = StoredImage({{NDKind::X, 8}, {NDKind::Y, 8}}, 4, 32, NDSampleKind::Rgba);
            m_viewer.m_image = m_image.get();
        }
        c.set(m_viewer.m_state);
        m_strategy->Recalculate(false);
        SCOPED_TRACE(c.what);
        c.check(m_viewer.m_state);
        // The state counts its panes after it has been adjusted, and the context must have built
        // the same number.
        EXPECT_EQ(m_viewer.m_context.GetPaneCount(), m_viewer.m_state.GetPaneCount(m_image.get()));
    }
}

TEST_F(MIVStrategyTest, AChannelWithoutATableOfTheViewersShowsTheCataloguesTableOfItsPlace) {
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    const auto users = [catalogue](int32_t index, int32_t entries) {
        CNDLookUpTable* table =
            catalogue->AddLUTReference(catalogue->GetLUTDescription(index), entries, false);
        // The query itself holds one reference, which is taken off to leave the number of other
        // users.
        const int32_t count = catalogue->GetReferenceCount(table) - 1;
        catalogue->ReleaseLUTReference(table);
        return std::pair{table, count};
    };
    const CDBLUTSubset& subset = m_viewer.m_lutSubset;
    for (const int32_t bits : {8, 12}) {
        ShowImage(8, 8, 3, bits);
        // Channel 0 alone keeps a table of the viewer's; channels 1 and 2 must find theirs in the
        // catalogue.
        m_viewer.m_luts.resize(1);
        // The second pass repeats the same recalculation: the number of users must stay 1 and not
        // grow with every call.
        for (int pass = 0; pass < 2; ++pass) {
            m_strategy->Recalculate(false);
            ASSERT_EQ(subset.GetCount(), 3) << bits;
            EXPECT_TRUE(subset.IsFilled());
            CMIVContext::SStage& input = m_viewer.m_context.GetStage(0);
            ASSERT_EQ(input.luts.GetCount(), 3);
            EXPECT_EQ(input.luts.GetAt(0), m_viewer.m_luts[0].get());
            for (const int32_t c : {1, 2}) {
                EXPECT_EQ(input.luts.GetAt(c), subset.GetHandle(c)) << bits << " " << c;
                // The entry count follows the image, 256 for 8 bits and 4096 for 12, so the change
                // of depth also exchanges the tables.
                EXPECT_EQ(users(c, 1 << bits), std::pair(subset.GetHandle(c), 1)) << bits << " " << c;
            }
        }
        ASSERT_EQ(DisplayStage().images.GetCount(), 3) << "every channel is shown";
    }
    m_strategy->ReleasePanes();
    // Releasing the panes empties the subset and gives its references back to the catalogue.
    EXPECT_EQ(subset.GetCount(), 0);
    EXPECT_EQ(users(1, 4096).second, 0);
}

TEST_F(MIVStrategyTest, TheFreeProjectionTakesTheSFPToolForItsMethodAndTheParallelOneElse) {
    CToolRegistration<CNDILToolCPParallelProjection> parallel;
    CToolRegistration<CNDILToolCP_SFP_Projection> sfp;
    ShowImage(8, 8, 1, 8, 3);
    m_viewer.m_state.SetCalculationMethod(eCalcFreeProjection);
    m_viewer.m_state.GetCalculationSettings().projectionMethod = 1;
    m_strategy->Recalculate(false);
    EXPECT_EQ(parallel.Record().runs, 1);
    // The projection method of the settings reaches the parallel tool unchanged.
    EXPECT_EQ(parallel.Record().method, 1);
    m_viewer.m_state.GetCalculationSettings().projectionMethod = CMIVState::kProjectionSFP;
    m_strategy->Recalculate(false);
    EXPECT_EQ(sfp.Record().runs, 1);
    EXPECT_EQ(DisplayStage().images.GetCount(), 1);
}

// No recording tool is registered here, so the depth map cannot be made. Both panes still exist
// but have no image, and painting them must cope with that.
TEST_F(MIVStrategyTest, AnUnregisteredToolLeavesThePaneEmptyAndTheViewerWorking) {
    ShowImage(8, 8, 2, 8, 3);
    m_viewer.m_state.SetCalculationMethod(eCalcDepthMap);
    m_strategy->Recalculate(false);
    EXPECT_EQ(m_viewer.m_context.GetPaneCount(), 2);
    EXPECT_EQ(DisplayStage().images.GetCount(), 0);
    PaintWhole();
}

TEST_F(MIVStrategyTest, TheLevelFlagLevelsTheDepthMapWithoutROIsWhenTheSetIsEmpty) {
    CToolRegistration<CNDILToolCPTopo> topo;
    CToolRegistration<CNDILToolCPAmplitudeFitting> fitting;
    ShowImage(8, 8, 1, 8, 3);
    m_viewer.m_state.SetCalculationMethod(eCalcDepthMap);
    m_viewer.m_state.SetTopoMethod(1);
    m_viewer.m_state.GetCalculationSettings().level = true;
    m_strategy->Recalculate(false);
    EXPECT_EQ(topo.Record().runs, 1);
    EXPECT_EQ(topo.Record().method, 1);
    EXPECT_EQ(fitting.Record().runs, 1);
    // The record starts at 99, so 0 proves that the levelling tool was handed an empty list of
    // ROIs.
    EXPECT_EQ(fitting.Record().referenceROIs, 0u);
    EXPECT_EQ(DisplayStage().images.GetCount(), 1);
}

TEST_F(MIVStrategyTest, ReferenceROIsInTheLevelingSetLevelTheDepthMapAndInvalidateItsCache) {
    CToolRegistration<CNDILToolCPTopo> topo;
    CToolRegistration<CNDILToolCPAmplitudeFitting> fitting;
    ShowImage(8, 8, 1, 8, 3);
    m_viewer.m_state.SetCalculationMethod(eCalcDepthMap);
    m_viewer.m_state.GetCalculationSettings().level = true;
    m_strategy->Recalculate(false);
    ASSERT_EQ(topo.Record().runs, 1);

    CROIContainer* leveling = m_viewer.m_context.GetROISet(e_ROISET_TOPOLEVEL)->GetContainer();
    CROI* reference = roi_testing::PolygonROI(roi_testing::Square(1, 1, 5, 5)).release();
    // The ROI gets the geometry of the 8 x 8 image before it enters the set.
    reference->SetContext(roi_testing::Context(8, 8), true);
    leveling->AddROI(reference);
    m_strategy->Recalculate(false);
    // The depth map itself runs again, from 1 to 2, although just the levelling regions have
    // changed: they belong to what the cached result depends on.
    EXPECT_EQ(topo.Record().runs, 2);
    EXPECT_EQ(fitting.Record().referenceROIs, 1u);
    // Unchanged ROIs keep the cached map.
    m_strategy->Recalculate(false);
    EXPECT_EQ(topo.Record().runs, 2);
}

TEST_F(MIVStrategyTest, TheAbortWordSetDuringTheFirstChannelStopsBothLoops) {
    CToolRegistration<CNDILToolCPOrthoProjection> projection;
    // The word is set while the first channel is being projected, as a user's abort would arrive
    // in the middle of a calculation.
    projection.Record().onRun = [&] { m_data.GetAbortWord() = 1; };
    ShowImage(8, 8, 3, 8, 2);
    m_viewer.m_state.SetCalculationMethod(eCalcProjection);
    m_strategy->Recalculate(false);
    // Of three channels one has run. Its result stays in the calculation's stage, but the display
    // stage, made afterwards, takes nothing from it.
    EXPECT_EQ(projection.Record().runs, 1);
    EXPECT_EQ(m_viewer.m_context.GetStage(2).images.GetCount(), 1);
    EXPECT_EQ(DisplayStage().images.GetCount(), 0);
}

TEST_F(MIVStrategyTest, TheRatioAndOverlayPanesShowTheirToolsResultsAndQuickUpdatesDrawIntoThemAgain) {
    CToolRegistration<CNDILToolCPOverlay> overlay;
    CToolRegistration<CNDILToolCPPhysiology> ratio;
    ShowImage(8, 8, 3);
    m_viewer.m_state.SetOverlayFlags(CMIVState::kFlagRatio | CMIVState::kFlagOverlay);
    m_strategy->Recalculate(false);
    ASSERT_EQ(DisplayStage().images.GetCount(), 5);
    // 4 is the record's code for an OR overlay, and 256 below is the entry count of the ratio's
    // table.
    EXPECT_EQ(overlay.Record().method, 4);
    EXPECT_EQ(ratio.Record().method, 256);
    EXPECT_EQ(DisplayLUT(3), m_viewer.m_luts[0].get());
    EXPECT_EQ(overlay.Record().targetImagesAtRun, 0);
    CNDMultiDimImage* shown = DisplayImage(4);

    m_strategy->UpdateDisplay(nullptr);
    // A display update runs the overlay once more but hands in the image already shown, so the
    // pane keeps the same object.
    EXPECT_EQ(overlay.Record().runs, 2);
    EXPECT_EQ(overlay.Record().targetImagesAtRun, 1);
    EXPECT_EQ(ratio.Record().targetImagesAtRun, 1);
    EXPECT_EQ(DisplayImage(4), shown);
    PaintWhole();

    // Every table reference of the ratio was given back.
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    CNDLookUpTable* gray = catalogue->AddLUTReferenceByName(L"Gray", 256, false);
    // One reference belongs to this query and one to the strategy, which keeps the gray table in
    // every LUT mode.
    EXPECT_EQ(catalogue->GetReferenceCount(gray), 2);
    catalogue->ReleaseLUTReference(gray);
}

TEST_F(MIVStrategyTest, ARatioWithoutImageLeavesItsPaneEmptyAndFourChannelsEndTheCytofluorogram) {
    CToolRegistration<CNDILToolCPPhysiology> ratio;
    ratio.Record().yieldsNothing = true;
    ShowImage(8, 8, 4);
    m_viewer.m_state.SetOverlayFlags(CMIVState::kFlagRatio | CMIVState::kFlagCyto2D);
    m_strategy->Recalculate(false);
    EXPECT_EQ(ratio.Record().runs, 1);
    // With four channels the 2-D cytofluorogram flag is removed from the state itself, which
    // leaves four channel panes and the ratio's.
    EXPECT_EQ(m_viewer.m_state.GetOverlayFlags(), CMIVState::kFlagRatio);
    EXPECT_EQ(m_viewer.m_context.GetPaneCount(), 5);
    // The ratio tool ran but delivered nothing, so five panes have four images and painting must
    // allow for it.
    EXPECT_EQ(DisplayStage().images.GetCount(), 4);
    PaintWhole();
}

TEST_F(MIVStrategyTest, The25DMethodBuildsIsolinesOrMeshesForEveryChannelWithAGrid) {
    ShowImage(4, 4, 2, 8, 1, [](uint32_t, uint32_t x, uint32_t y) { return x + y; });
    m_viewer.m_state.SetRenderingMethod(eRender25D);
    struct Case {
        int32_t method;
        int32_t meshes;
        int32_t isolines;
    };
    // Both channels get a grid with each method. Methods 0, 1 and 3 make a mesh from it, method 2
    // isolines, and method 4 neither.
    for (const Case& c : {Case{0, 2, 0}, Case{1, 2, 0}, Case{2, 0, 2}, Case{3, 2, 0}, Case{4, 0, 0}}) {
        m_viewer.m_state.Set25DMethod(c.method);
        m_strategy->Recalculate(false);
        C3DMeshContext& meshes = m_viewer.m_context.GetMeshContext();
        EXPECT_EQ(meshes.GetGridDataCount(), 2) << c.method;
        EXPECT_EQ(meshes.GetMeshCount(), c.meshes) << c.method;
        EXPECT_EQ(meshes.GetIsolineBuilderCount(), c.isolines) << c.method;
    }
    // In a grid 4 wide, height 5 belongs to x = 1, y = 1 with the sample 2. Heights are fractions
    // of the largest 8-bit value.
    EXPECT_EQ(m_viewer.m_context.GetMeshContext().GetGridData(0)->GetHeights()[5], 2.0f / 255.0f);

    // A grid needs 2 x 2 samples.
    ShowImage(1, 4, 1);
    m_strategy->Recalculate(false);
    EXPECT_TRUE(m_viewer.m_context.GetMeshContext().GetGridDataCount() == 0);
}

TEST_F(MIVStrategyTest, A25DPaneShowsItsChannelsMeshAndGivesTheStateTheMeshsHeightScale) {
    ShowImage(16, 16, 1, 8, 1, [](uint32_t, uint32_t x, uint32_t y) { return x * y; });
    m_viewer.m_state.SetRenderingMethod(eRender25D);
    m_viewer.m_state.Set25DMethod(e25DWire);
    m_strategy->Recalculate(false);
    PaintWhole();
    auto* pane = dynamic_cast<CMIVPaneImaging*>(&m_viewer.m_context.GetPane(0));
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->GetSceneRoot(), nullptr);
    auto* mesh = dynamic_cast<C3DFrameMesh*>(pane->GetSceneRoot()->FindByName("Mesh"));
    // The pane shows the context's own mesh object, not a copy of it.
    EXPECT_EQ(mesh, m_viewer.m_context.GetMeshContext().GetMesh(0).get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetDrawMode(), e25DWire);
    // The value travels from the mesh into the state's options, so building the scene changes the
    // state.
    EXPECT_EQ(m_viewer.m_state.GetMeshOptions().heightScale, 0.5) << "the grid's own scale";

    // The axes with their scales stand on the mesh's box, in the grid's units, as the state shows them.
    auto* coord = dynamic_cast<C3DFrameCoordinateSystem*>(pane->GetSceneRoot()->FindByName("Coord"));
    ASSERT_NE(coord, nullptr);
    EXPECT_EQ(uint32_t(coord->GetFlags()), m_viewer.m_state.GetViewOptions().coordSystemElements3D);
    const C3DVector& extent = mesh->GetExtent();
    // The three main axes are as long as the box of the mesh, so they must be set after the mesh
    // has its extent.
    EXPECT_FLOAT_EQ(coord->GetMainAxis(0).GetLength(), extent.x);
    EXPECT_FLOAT_EQ(coord->GetMainAxis(1).GetLength(), extent.y);
    EXPECT_FLOAT_EQ(coord->GetMainAxis(2).GetLength(), extent.z);
    const C3DGridData* grid = mesh->GetGridData();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(coord->GetMainAxis(0).GetScaleBar().GetUnit(), std::wstring(grid->GetUnitText0().GetString()));
    double major = 0, minor = 0;
    // Works out the expected tick distance with the same function, from the grid's extent in its
    // units and not from the size of the drawn box.
    C3DScaleBar::NiceSpacing(grid->GetExtents()[1], 5, major, minor);
    EXPECT_DOUBLE_EQ(coord->GetScaleAxis(1).GetScaleBar().GetMajorSpacing(), major) << "the height's scale";
}

TEST_F(MIVStrategyTest, CytofluorogramPanesShowTheComputationsResultsWithinOneOpenBracketEach) {
    CCalculatorRegistration calculator;
    ShowImage(8, 8, 3);
    CROI* selection = roi_testing::PolygonROI(roi_testing::Square(1, 1, 5, 5)).release();
    selection->SetContext(roi_testing::Context(8, 8), true);
    m_viewer.m_context.GetROISet(3 + 3)->GetContainer()->AddROI(selection);
    CMIVState& state = m_viewer.m_state;
    state.SetOverlayFlags(CMIVState::kCytoFlags);
    // Fractions of the sample range: 0.5 * 255 = 127.5 is cut to 127, so channel 1 gets 127 to
    // 255. Channel 0 keeps its full range of 0 to 255.
    state.SetCytoGrayScaleRange(1, 0.5, 1.0);
    state.SetCytoFreqRange(5, 900);
    state.GetViewOptions().cytoVisibleElements = 8;
    state.GetViewOptions().cytoBinaryLUTNames[3] = L"Glow (O)";
    state.GetViewOptions().cytoFrequencyLUTName = L"Gray";
    m_strategy->Recalculate(false);

    const SCalculatorRecord& record = calculator.Record();
    ASSERT_EQ(DisplayStage().images.GetCount(), 6);
    // The overlay, the 2-D and the 3-D pane each open, set up and close the computation once.
    EXPECT_EQ(record.setUps, 3);
    EXPECT_EQ(record.opens, 3);
    EXPECT_EQ(record.closes, 3);
    EXPECT_EQ(record.imagesAtSetUp, 3);
    EXPECT_EQ(record.setup.cytofluorogramROIs.size(), 1u);
    EXPECT_TRUE(record.setup.maskROIs.empty());
    ASSERT_EQ(record.setup.grayScaleRanges.size(), 3u);
    EXPECT_EQ(record.setup.grayScaleRanges[0], (std::pair<int64_t, int64_t>{0, 255}));
    EXPECT_EQ(record.setup.grayScaleRanges[1], (std::pair<int64_t, int64_t>{127, 255}));
    EXPECT_EQ(record.setup.frequencyLow, 5);
    EXPECT_EQ(record.setup.frequencyHigh, 0x7FFFFFFF);
    EXPECT_EQ(record.setup.record, &m_viewer.m_context.GetCytofluorogramData()) << "shared by the panes";
    EXPECT_EQ(record.binaryEntries, 256u);
    EXPECT_EQ(record.frequencyEntries, 256u);
    EXPECT_EQ(record.elementImages, 3);

    // Overlay: the computation's image; 2-D: one diagram per channel pair; 3-D: the selected frames.
    EXPECT_EQ(DisplayImage(3)->GetImageRect().right, 8);
    CNDImageCollection* tiles = DisplayStage().images.GetAt(4)->AsImageCollection();
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->GetCount(), 3);
    // Three channels form three pairs, so the tiles are 0, 1 and 2.
    EXPECT_EQ(record.tilesAsked, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(record.computed3D, 1);
    // The 3-D pane points straight at the stage with the selected frames, so that stage has to
    // stay as long as the pane shows it. The 2-D pane borrows the tables of the same stage.
    EXPECT_EQ(DisplayStage().images.GetAt(5), &m_viewer.m_context.GetStage(3).images);
    EXPECT_EQ(DisplayLUT(4), &m_viewer.m_context.GetStage(3).luts);
    PaintWhole();
    // The window's frequency range and automatic scale follow the computed counts.
    int32_t lower = 0, upper = 0;
    m_viewer.m_context.GetCytoFreqDataRange(lower, upper);
    EXPECT_EQ(std::make_pair(lower, upper), std::make_pair(3, 40));
    EXPECT_EQ(m_viewer.m_context.GetCytoFreqDataScale(), 20);

    // Every table the computation was lent went back to the catalogue.
    m_strategy->ReleasePanes();
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    for (const wchar_t* name : {L"Glow (O)", L"Gray"}) {
        CNDLookUpTable* table = catalogue->AddLUTReferenceByName(name, 256, false);
        // With the strategy's references gone, one more than the query's own would be a table the
        // computation did not get rid of.
        EXPECT_EQ(catalogue->GetReferenceCount(table), 1) << name;
        catalogue->ReleaseLUTReference(table);
    }
}

TEST_F(MIVStrategyTest, ACytofluorogramThatCannotBeComputedLeavesItsPaneEmptyAndTheViewerWorking) {
    CCalculatorRegistration calculator;
    SCalculatorRecord& record = calculator.Record();
    CMIVState& state = m_viewer.m_state;

    // A tile without diagram ends the 2-D pane, not the viewer.
    record.failingTile = 1;
    ShowImage(8, 8, 3);
    state.SetOverlayFlags(CMIVState::kFlagCyto2D | CMIVState::kFlagCyto3D);
    m_strategy->Recalculate(false);
    EXPECT_EQ(record.tilesAsked, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(DisplayStage().images.GetCount(), 4);
    // The 2-D pane leaves no gap in the list: after the three channel images, the 3-D content
    // comes at index 3.
    EXPECT_EQ(DisplayStage().images.GetAt(3), &m_viewer.m_context.GetStage(3).images);
    // The failure must not skip the closing call.
    EXPECT_EQ(record.closes, record.opens);
    PaintWhole();

    // Samples of 32 bits have no frequency table: no cytofluorogram, the channels still show.
    record = SCalculatorRecord();
    m_image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 2}}, 4, 32);
    m_viewer.m_image = m_image.get();
    m_viewer.m_luts.clear();
    m_viewer.m_luts.push_back(IndexTable(256));
    m_viewer.m_luts.push_back(IndexTable(256));
    state.SetOverlayFlags(CMIVState::kFlagCyto2D);
    m_strategy->Recalculate(false);
    // The computation is not set up at all. Closing is compared with opening, so the check holds
    // whether or not it was opened.
    EXPECT_EQ(record.setUps, 0);
    EXPECT_EQ(record.closes, record.opens);
    EXPECT_EQ(DisplayStage().images.GetCount(), 2);
}

TEST_F(MIVStrategyTest, TheShownMaskIsComputedFromTheSelectedFramesAndAppliedToTheChannelPanes) {
    CCalculatorRegistration calculator;
    SCalculatorRecord& record = calculator.Record();
    ShowImage(8, 8, 2, 8, 3);
    CMIVState& state = m_viewer.m_state;
    state.SetOverlayFlags(CMIVState::kFlagCyto2D);
    state.SetMaskShown(true);
    // The third number is the automatic scale, which the context must report as 8.
    record.frequencies = {7, 9, 8};
    m_strategy->Recalculate(false);
    EXPECT_EQ(record.masksComputed, 1);
    EXPECT_EQ(record.imagesAtSetUp, 2);
    EXPECT_EQ(m_viewer.m_context.GetCytoFreqDataScale(), 8);
    // The selected frames, the display content, then the masked content.
    const int32_t stages = m_viewer.m_context.GetStageCount();
    ASSERT_EQ(stages, 6);
    EXPECT_EQ(DisplayStage().images.GetCount(), 3);
    // Two channels are masked. The diagram pane is not, so the masked stage refers to the same
    // image as the display stage before it.
    EXPECT_EQ(record.masksApplied, 2);
    EXPECT_EQ(DisplayStage().images.GetAt(2), m_viewer.m_context.GetStage(4).images.GetAt(2));
    EXPECT_EQ(DisplayImage(0)->GetDimensionCount(), 2);

    // A quick update makes the display and the masked content again, on the same selected frames.
    m_strategy->UpdateDisplay(nullptr);
    EXPECT_EQ(m_viewer.m_context.GetStageCount(), stages);
    // Two more masked images are made, while the stage count shows that the old contents were
    // replaced and not piled up.
    EXPECT_EQ(record.masksApplied, 4);
    EXPECT_EQ(DisplayStage().images.GetCount(), 3);

    record.hasMask = false;
    m_strategy->Recalculate(false);
    // If the computation has no mask there is no masked stage, and the display content is the last
    // of five.
    EXPECT_EQ(m_viewer.m_context.GetStageCount(), stages - 1);
}

TEST_F(MIVStrategyTest, TheProgressDisplayShowsEachStageAndLeavesTheRestToPainting) {
    CToolRegistration<CNDILToolCPOrthoProjection> projection;
    CToolRegistration<CNDILToolCPOverlay> overlay;
    ShowImage(8, 8, 2, 8, 3);
    CMIVState& state = m_viewer.m_state;
    state.SetCalculationMethod(eCalcProjection);
    state.SetOverlayFlags(CMIVState::kFlagOverlay);
    CMIVProgressReporter& progress = m_data.GetProgressReporter();
    std::vector<std::wstring> texts;
    progress.SetTextListener([&](const CString& text) { texts.emplace_back(text.GetString()); });

    m_strategy->Recalculate(false);
    // "Projecting" comes once for each of the two channels.
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Preparing", L"Projecting", L"Projecting", L"Overlay"}));
    EXPECT_TRUE(progress.IsShown());
    // After the calculation the bar stands at the calculation's share and stays visible; painting
    // takes it to the end, then hides and resets it.
    EXPECT_NEAR(progress.GetPosition(), CMIVStrategyA::PipelineShare(state), 1e-12);
    PaintWhole();
    EXPECT_EQ(texts.back(), L"Rendering ...");
    EXPECT_FALSE(progress.IsShown());
    EXPECT_EQ(progress.GetPosition(), 0.0);

    // While the application is busy or a movie plays, no stage is shown.
    for (const bool movie : {false, true}) {
        texts.clear();
        m_viewer.m_busy = !movie;
        if (movie)
            state.ToggleDirectRender();
        // Makes the cached projections stale, so that the stages really run. Otherwise their texts
        // would be missing for the wrong reason.
        state.GetCalculationSettings().transparencyFactor += 0.25;
        m_strategy->Recalculate(false);
        EXPECT_EQ(texts, std::vector<std::wstring>{L"Preparing"}) << movie;
        EXPECT_FALSE(progress.IsShown()) << movie;
    }
}

TEST_F(MIVStrategyTest, PreparingRecalculatesOnlyAfterAChangeAndEndsTheProgressWithRendering) {
    ShowImage(8, 8, 2);
    CMIVProgressReporter& progress = m_data.GetProgressReporter();
    std::vector<std::wstring> texts;
    progress.SetTextListener([&](const CString& text) { texts.emplace_back(text.GetString()); });

    m_strategy->Prepare();
    // The first call finds nothing computed and therefore recalculates without having been told of
    // a change.
    EXPECT_GT(m_viewer.m_context.GetStageCount(), 0);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), L"Preparing");
    EXPECT_EQ(texts.back(), L"Rendering ...");
    EXPECT_FALSE(progress.IsShown());

    // Nothing changed: the computed panes stay and no stage is shown.
    texts.clear();
    // The cleared list stays empty, so neither the calculation nor the final rendering step
    // reports anything.
    m_strategy->Prepare();
    EXPECT_TRUE(texts.empty());

    m_viewer.m_recompute = true;
    m_strategy->Prepare();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), L"Preparing");
    EXPECT_FALSE(m_viewer.m_recompute);
}

TEST_F(MIVStrategyTest, PanesAreCountedIntoAGridThatAZoomCentresOnTheWindow) {
    // Given as panes, columns, rows. The grid does not grow steadily: 7 and 8 panes get 4 x 4,
    // while 9 fit into 3 x 3.
    const std::vector<std::tuple<int32_t, int32_t, int32_t>> grids{
        {1, 1, 1}, {2, 2, 1}, {3, 2, 2}, {4, 2, 2},  {5, 3, 2},  {6, 3, 2},
        {7, 4, 4}, {8, 4, 4}, {9, 3, 3}, {10, 4, 3}, {13, 4, 4}, {17, 5, 4}};
    for (const auto& [panes, columns, rows] : grids)
        EXPECT_EQ(CMIVStrategyA::PaneGrid(panes), std::make_pair(columns, rows)) << panes;

    ShowImage(40, 20, 2);
    m_strategy->Recalculate(false);
    struct Case {
        int32_t zoom;
        RECT paneSet;
    };
    // The window 1040 x 520 has its centre at 520, 260; two panes make a 2 x 1 grid.
    for (const Case& c : {Case{2, {520 - 90, 260 - 25, 520 + 90, 260 + 25}},
                          Case{-4, {520 - 20, 260 - 7, 520 + 20, 260 + 7}}}) {
        // Each pane takes the zoomed image plus 10 pixels. Zoom 2 makes 40 x 20 into 80 x 40, so
        // two panes need 2 * 90 = 180 by 50. Zoom -4 divides by 4: 10 x 5 gives 2 * 20 = 40 by 15,
        // and half of 15 is cut to 7 above and below the centre.
        m_viewer.m_state.SetZoomMode(c.zoom);
        // Each case starts from the whole window again, because the layout overwrites this
        // rectangle.
        m_viewer.m_context.SetPaneSetRect(RECT{-2, -2, 1042, 522});
        m_strategy->UpdateLayout(nullptr);
        const RECT& set = m_viewer.m_context.GetPaneSetRect();
        EXPECT_EQ(std::vector<LONG>({set.left, set.top, set.right, set.bottom}),
                  std::vector<LONG>({c.paneSet.left, c.paneSet.top, c.paneSet.right, c.paneSet.bottom}))
            << c.zoom;
        EXPECT_LE(m_viewer.m_context.GetPane(1).GetRect().right, set.right) << c.zoom;
    }
    // The gallery keeps the window's area.
    m_viewer.m_state.SetLayoutMode(CMIVState::kLayoutGallery);
    m_viewer.m_context.SetPaneSetRect(RECT{-2, -2, 1042, 522});
    m_strategy->UpdateLayout(nullptr);
    EXPECT_EQ(m_viewer.m_context.GetPaneSetRect().right, 1042);
}

TEST_F(MIVStrategyTest, TheMovieStepsThroughTheFramesRoundOrBackAndForth) {
    ShowImage(4, 4, 1, 8, 3);
    m_strategy->Recalculate(false);
    ASSERT_EQ(m_viewer.m_context.GetFrameCount(), 3);
    CMIVState& state = m_viewer.m_state;
    const auto frames = [&](int steps) {
        std::vector<int32_t> seen;
        for (int i = 0; i < steps; ++i) {
            m_strategy->OnTimer(4711);
            seen.push_back(state.GetSelectedFrame());
        }
        return seen;
    };
    state.SetMovieWrapAround(1);
    // With wrap-around, frame 2 is followed by 0. Without it the direction turns at the ends, so 2
    // is followed by 1 and 0 by 1.
    EXPECT_EQ(frames(4), (std::vector<int32_t>{1, 2, 0, 1}));
    state.SetMovieWrapAround(0);
    state.SetSelectedFrame(0);
    EXPECT_EQ(frames(5), (std::vector<int32_t>{1, 2, 1, 0, 1}));

    // A single frame stays.
    ShowImage(4, 4, 1);
    m_strategy->Recalculate(false);
    state.SetSelectedFrame(0);
    // The step must also work for one frame, where both the next and the previous frame would lie
    // outside.
    EXPECT_EQ(frames(2), (std::vector<int32_t>{0, 0}));
}

TEST_F(MIVStrategyTest, CopyingThePaneGivesANewImageOfWhatItShows) {
    ShowImage(8, 8, 2, 8, 1, [](uint32_t c, uint32_t x, uint32_t) { return c * 100 + x; });
    m_viewer.m_state.SetCurrentPane(1);
    // No recalculation comes before this, so the copy has to compute the panes by itself.
    OwnedImage copy = m_strategy->CopyToNewImage(L"Viewer copy 1");
    ASSERT_TRUE(copy);
    CNDMultiDimImage* image = copy->AsMultiDimImage();
    EXPECT_NE(image, DisplayImage(1));
    EXPECT_EQ(image->GetName(), CString(L"Viewer copy 1"));
    EXPECT_EQ(image->GetComment(), CString(L"Copied from Viewer"));
    EXPECT_EQ(image->GetImageRect().right, 8);
    {
        VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image->GetDataPointer(KetraVessamo::VeskFlushSync));
        ASSERT_NE(access, nullptr);
        // Sample 5 is x = 5 in row 0, and channel 1 adds 100, so 105 proves that the current
        // pane's channel was copied.
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(access->GetMemoryPtr())[5], 105);
    }

    // A pane chosen past the panes is taken back to the first as the copy lays them out.
    m_viewer.m_state.SetCurrentPane(5);
    OwnedImage first = m_strategy->CopyToNewImage(L"Viewer copy 2");
    ASSERT_TRUE(first);
    {
        VeskHeld<KetraVessamo::CVeskMemoryAccess> access(
            first->AsMultiDimImage()->GetDataPointer(KetraVessamo::VeskFlushSync));
        ASSERT_NE(access, nullptr);
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(access->GetMemoryPtr())[5], 5);
    }
    first.reset();
    copy.reset();
}

} // namespace

namespace {

class MIVStrategyOrthoTest : public MIVStrategyTest {
protected:
    // The sections are chosen before a test recalculates. The inherited m_strategy stays in place
    // but is not the one under test; m_ortho shares its data and cache.
    MIVStrategyOrthoTest() { m_viewer.m_state.SetCalculationMethod(eCalcOrthoSection); }
    void TearDown() override {
        // Goes first, because the base then cuts the cache and destroys the image that this
        // strategy has worked with.
        m_ortho.reset();
        MIVStrategyTest::TearDown();
    }

    void Recalculate() { m_ortho->Recalculate(false); }
    // A volume of cubic voxels (element centres one unit apart), or an image without planes, of that
    // many channels, all shown.
    void ShowVolume(uint32_t width, uint32_t height, uint32_t planes, uint32_t channels = 1) {
        // The positions run from 0 to width - 1, so 8 elements span a length of 7 and lie exactly
        // one unit apart.
        std::vector<TestAxis> axes{{NDKind::X, width, Q(0, L""), Q(width - 1, L"")},
                                   {NDKind::Y, height, Q(0, L""), Q(height - 1, L"")}};
        if (planes > 1)
            axes.push_back({NDKind::Z, planes, Q(0, L""), Q(planes - 1, L"")});
        axes.push_back({NDKind::Channel, channels});
        m_image = StoredImage(axes, 1, 8);
        m_viewer.m_image = m_image.get();
        m_viewer.m_luts.clear();
        for (uint32_t c = 0; c < channels; ++c)
            m_viewer.m_luts.push_back(IndexTable(256));
        // One bit for each channel: 5 channels give 0x1F.
        m_viewer.m_state.SetChannelMask((1u << channels) - 1);
    }
    CNDMultiDimImage* PaneImage(int32_t pane) {
        CMIVContext::SStage& stage = DisplayStage();
        // A pane past the last image gives null, which is how the tests recognise an empty pane.
        return pane < stage.images.GetCount() ? AsImageOf(stage.images.GetAt(pane)) : nullptr;
    }
    static CNDMultiDimImage* AsImageOf(CNDAImage* image) {
        return image ? image->AsMultiDimImage() : nullptr;
    }
    static std::pair<int32_t, int32_t> Size(const CNDMultiDimImage& image) {
        const RECT rect = image.GetImageRect();
        return {rect.right - rect.left, rect.bottom - rect.top};
    }
    // The colours of a row of a chart image, three bytes a pixel, as COLORREFs.
    static std::vector<COLORREF> ChartRow(const CNDMultiDimImage& chart, int32_t row) {
        VeskHeld<KetraVessamo::CVeskMemoryAccess> access(chart.GetDataPointer(KetraVessamo::VeskFlushNone));
        const int32_t width = Size(chart).first;
        // Rows are read as packed without padding, so row 15 of a chart 128 wide begins at byte 15
        // * 128 * 3 = 5760. The pointer is valid as long as the access is held.
        const BYTE* pixel = access->GetMemoryPtr() + size_t(row) * width * 3;
        std::vector<COLORREF> colours;
        // The bytes of a pixel lie in the order blue, green, red, so they are taken in reverse for
        // RGB.
        for (int32_t x = 0; x < width; ++x, pixel += 3)
            colours.push_back(RGB(pixel[2], pixel[1], pixel[0]));
        return colours;
    }

    CToolRegistration<CNDILToolCPOrthoSlicing> m_slicing;
    CToolRegistration<CNDILToolCP1DLineSeparation> m_lines;
    // The fake tools are declared above and are therefore registered before the strategy exists.
    std::unique_ptr<CMIVStrategyOrtho> m_ortho = std::make_unique<CMIVStrategyOrtho>(&m_viewer, &m_data);
};

TEST_F(MIVStrategyOrthoTest, AZoomInScanEndsTheSectionsBeforeThePanesAreBuilt) {
    scanner_testing::CScannerModes scanner;
    ShowVolume(8, 8, 4);
    Recalculate();
    EXPECT_EQ(m_viewer.m_state.GetCalculationMethod(), eCalcOrthoSection);
    EXPECT_EQ(m_viewer.m_context.GetPaneCount(), 3);
    // A scan that zooms in ends the section view: the method goes back to raw data, no pane is
    // built here, and one refresh lets the painting start over.
    scanner.zoomIn = true;
    const int refreshes = m_viewer.m_refreshes;
    Recalculate();
    EXPECT_EQ(m_viewer.m_state.GetCalculationMethod(), eCalcRawData);
    EXPECT_EQ(m_viewer.m_state.GetRenderingMethod(), eRender2D);
    EXPECT_EQ(m_viewer.m_context.GetPaneCount(), 0);
    EXPECT_EQ(m_viewer.m_refreshes, refreshes + 1) << "painted again by the other strategy";
}

TEST_F(MIVStrategyOrthoTest, AFlatVolumeGetsAnEighthOfItsSmallerSideAsDepthAndAnImageRoomForItsProfiles) {
    struct Case {
        uint32_t width, height, planes;
        std::array<int32_t, 3> sizes, extents;
    };
    for (const Case& c :
         {Case{64, 48, 2, {64, 48, 2}, {64, 48, 6}}, Case{16, 16, 8, {16, 16, 8}, {16, 16, 8}},
          Case{40, 30, 1, {40, 30, 0}, {40, 30, 128}}}) {
        ShowVolume(c.width, c.height, c.planes);
        Recalculate();
        EXPECT_EQ(m_ortho->GetSizes(), c.sizes) << c.planes;
        // The depth is the larger of the plane count and an eighth of the smaller side: 48 / 8 = 6
        // beats 2 planes, while 16 / 8 = 2 yields to 8. A single image has size 0 in depth and
        // gets 128 for its profile charts.
        EXPECT_EQ(m_ortho->GetExtents(), c.extents) << c.planes;
        EXPECT_EQ(m_viewer.m_context.GetPaneCount(), 3);
        EXPECT_EQ(m_viewer.m_context.GetStretchToFill(), 1);
    }
}

TEST_F(MIVStrategyOrthoTest, SectionsThroughTheCrossAreCutAtTheirDepthAndAQuarterSizeWhileInteracting) {
    struct Case {
        uint32_t width, height, planes;
        bool interacting;
        // Width, height and depth offset of sections 0, 1 and 2.
        std::vector<std::tuple<int32_t, int32_t, double>> sections;
    };
    const Case cases[] = {
        {8, 6, 5, false, {{8, 6, 0.5}, {5, 6, 0.0}, {8, 5, 0.0}}}, // size 5: 2.5 - 2
        {16, 12, 8, true, {{4, 3, 0.0}, {2, 3, 0.0}, {4, 2, 0.0}}},
    };
    for (const Case& c : cases) {
        m_slicing.Record() = SToolRecord();
        // Drops the sections of the case before, so that the recorded cuts all belong to this one.
        m_data.CutCache(0);
        m_viewer.m_state.SetInteracting(c.interacting);
        ShowVolume(c.width, c.height, c.planes, 2);
        Recalculate();
        std::vector<std::tuple<int32_t, int32_t, double>> cut;
        for (const SOrthoSlicingParameters& p : m_slicing.Record().slices)
            cut.emplace_back(p.width, p.height, p.depthOffset);
        // Three cuts for two channels: the tool runs once for each section and takes the channels
        // together. Section 0 spans x and y, section 1 z and y, section 2 x and z. While
        // interacting, 16 x 12 x 8 shrinks to 4 x 3 x 2.
        EXPECT_EQ(cut, c.sections) << c.planes;
        ASSERT_EQ(DisplayStage().images.GetCount(), 3);
        for (int32_t pane = 0; pane < 3; ++pane)
            EXPECT_NE(PaneImage(pane), nullptr) << pane;
    }
}

TEST_F(MIVStrategyOrthoTest, EverySectionFillsItsPaneUnderTheCrossAndOnlyTheFirstHasTheScaleBar) {
    CApplicationWithActiveWindow application;
    ShowVolume(8, 8, 4);
    m_viewer.m_state.SetOrthoCross({0.25f, 0.5f, 0.75f});
    m_viewer.m_state.SetScaleBarShown(true);
    // The same in both byte orders, and unlike the cross and the section's colour, so the pixels
    // can be counted safely.
    constexpr COLORREF kBar = 0xFF00FF;
    CROI* bar = roi_testing::PolygonROI(roi_testing::Square(1, 6, 7, 7)).release();
    bar->SetColour(kBar);
    bar->SetVisible(true);
    m_viewer.m_context.GetROISet(e_ROISET_SCALEBAR)->GetContainer()->AddROI(bar);
    m_ortho->Recalculate(false);
    CDC dc(m_viewer.m_window);
    m_ortho->Paint(kWindow, dc, RECT{0, 0, m_viewer.m_window.width(), m_viewer.m_window.height()}, nullptr);
    ASSERT_EQ(m_viewer.m_context.GetPaneCount(), 3);
    // The fractions across and down each pane: (x, y), (z, y), (x, z).
    const std::array<std::pair<float, float>, 3> through{{{0.25f, 0.5f}, {0.75f, 0.5f}, {0.25f, 0.75f}}};
    constexpr COLORREF kCross = 0x403E3F;
    for (int32_t p = 0; p < 3; ++p) {
        const RECT inner = m_viewer.m_context.GetPane(p).GetInnerRect();
        // The cross's fraction of the pane's width gives the column of the upright line, and the
        // next line does the same for the level one.
        const int32_t x = inner.left + int32_t(through[size_t(p)].first * float(inner.right - inner.left));
        const int32_t y = inner.top + int32_t(through[size_t(p)].second * float(inner.bottom - inner.top));
        // Read one pixel inside the top and left edges, which also shows that the lines run to the
        // border of the pane.
        EXPECT_EQ(PixelAt(m_viewer.m_window, x, inner.top + 1), kCross) << p;
        EXPECT_EQ(PixelAt(m_viewer.m_window, inner.left + 1, y), kCross) << p;
        // Two pixels beside both lines the fake section shows through with its sample 9, so the
        // cross is thin and hides little.
        EXPECT_EQ(PixelAt(m_viewer.m_window, x + 2, y + 2), IndexColour(9)) << "the section itself " << p;
        EXPECT_NE(PixelAt(m_viewer.m_window, x + 2, inner.top + 1), kCross) << p;
        int barPixels = 0;
        for (int32_t py = inner.top; py < inner.bottom; ++py)
            for (int32_t px = inner.left; px < inner.right; ++px)
                barPixels += PixelAt(m_viewer.m_window, px, py) == kBar;
        if (p == 0)
            EXPECT_GT(barPixels, 10);
        else
            EXPECT_EQ(barPixels, 0) << "the other sections have other axes " << p;
    }
    std::filesystem::create_directories(VIEWER_MIV_ARTIFACT_DIR);
    EXPECT_TRUE(m_viewer.m_window.save(
        QString::fromStdString(std::string(VIEWER_MIV_ARTIFACT_DIR) + "/ortho-sections-cross.png")));
}

TEST_F(MIVStrategyOrthoTest, APlaneShowsItsROIsScaleBarAndCrossOnItsOwnPaneAndNotOnItsProfiles) {
    CApplicationWithActiveWindow application;
    ShowVolume(40, 30, 1);
    CMIVState& state = m_viewer.m_state;
    state.SetScaleBarShown(true);
    ASSERT_TRUE(state.IsScaleBarShown());
    state.SetTopoViewFlag(true);
    // Different fractions across and down, so that exchanged directions would be noticed in the
    // last checks.
    state.SetOrthoCross({0.5f, 0.25f, 0.5f});
    constexpr COLORREF kRegion = 0x00FFFF;
    constexpr COLORREF kBar = 0xFF00FF;
    // AddROI takes over the released ROI; colour and visibility are set before that.
    const auto add = [this](EROISet set, RECT square, COLORREF colour) {
        CROI* roi =
            roi_testing::PolygonROI(roi_testing::Square(square.left, square.top, square.right, square.bottom))
                .release();
        roi->SetColour(colour);
        roi->SetVisible(true);
        m_viewer.m_context.GetROISet(set)->GetContainer()->AddROI(roi);
    };
    add(e_ROISET_TOPOLEVEL, RECT{4, 4, 36, 26}, kRegion);
    add(e_ROISET_SCALEBAR, RECT{24, 27, 34, 28}, kBar);
    // A scale bar measures the plane, not its profile charts.
    m_ortho->Recalculate(false);
    CDC dc(m_viewer.m_window);
    m_ortho->Paint(kWindow, dc, RECT{0, 0, m_viewer.m_window.width(), m_viewer.m_window.height()}, nullptr);
    ASSERT_EQ(m_viewer.m_context.GetPaneCount(), 3);
    // Counts exact matches inside the pane's inner rectangle, so its frame and the neighbouring
    // panes stay out.
    const auto count = [this](int32_t pane, COLORREF colour) {
        const RECT inner = m_viewer.m_context.GetPane(pane).GetInnerRect();
        int pixels = 0;
        for (int32_t y = inner.top; y < inner.bottom; ++y)
            for (int32_t x = inner.left; x < inner.right; ++x)
                pixels += PixelAt(m_viewer.m_window, x, y) == colour;
        return pixels;
    };
    constexpr COLORREF kCross = 0x403E3F;
    EXPECT_GT(count(0, kRegion), 50);
    EXPECT_GT(count(0, kBar), 10);
    EXPECT_GT(count(0, kCross), 100);
    for (int32_t pane : {1, 2}) {
        EXPECT_EQ(count(pane, kBar), 0) << pane;
        EXPECT_EQ(count(pane, kCross), 0) << "a profile is no section " << pane;
    }
    const RECT inner = m_viewer.m_context.GetPane(0).GetInnerRect();
    // The upright line at one half is read near the bottom and the level line at one quarter near
    // the left edge, away from where the two meet.
    EXPECT_EQ(PixelAt(m_viewer.m_window, (inner.left + inner.right) / 2, inner.bottom - 2), kCross);
    EXPECT_EQ(PixelAt(m_viewer.m_window, inner.left + 1, inner.top + (inner.bottom - inner.top) / 4), kCross);
    std::filesystem::create_directories(VIEWER_MIV_ARTIFACT_DIR);
    EXPECT_TRUE(m_viewer.m_window.save(
        QString::fromStdString(std::string(VIEWER_MIV_ARTIFACT_DIR) + "/imaging-pane-2d.png")));
}

TEST_F(MIVStrategyOrthoTest, MovingTheCrossInXCutsOnlyTheZYSectionAgain) {
    ShowVolume(8, 8, 4);
    Recalculate();
    ASSERT_EQ(m_slicing.Record().runs, 3);
    // Only x changes. The zy section is the one that lies across x, so it alone is cut again: 0.25
    // * 8 - 8 / 2 = -2 is its new offset.
    m_viewer.m_state.SetOrthoCross({0.25f, 0.5f, 0.5f});
    Recalculate();
    ASSERT_EQ(m_slicing.Record().runs, 4);
    EXPECT_EQ(m_slicing.Record().slices.back().section, 1);
    EXPECT_EQ(m_slicing.Record().slices.back().depthOffset, -2.0);
    Recalculate();
    EXPECT_EQ(m_slicing.Record().runs, 4) << "nothing changed";
}

TEST_F(MIVStrategyOrthoTest, ASectionThatCannotBeCutLeavesTheLastPaneEmpty) {
    // True in the first run and false afterwards. This works because the fake counts the run
    // before it calls back and looks at yieldsNothing after.
    m_slicing.Record().onRun = [this] { m_slicing.Record().yieldsNothing = m_slicing.Record().runs == 1; };
    ShowVolume(8, 8, 4);
    Recalculate();
    EXPECT_EQ(m_slicing.Record().runs, 3);
    // The first section failed and the other two move up, so the gap appears at the last pane and
    // not at the first.
    EXPECT_EQ(DisplayStage().images.GetCount(), 2);
    EXPECT_EQ(PaneImage(2), nullptr);
}

TEST_F(MIVStrategyOrthoTest, WithTheOverlayEverySectionShowsTheOverlayOfItsChannels) {
    CToolRegistration<CNDILToolCPOverlay> overlay;
    m_viewer.m_state.SetOverlayFlags(CMIVState::kFlagOverlay);
    ShowVolume(8, 8, 4, 2);
    Recalculate();
    EXPECT_EQ(overlay.Record().runs, 3);
    // Each section's overlay starts with an empty target; drawing into the previous one would
    // leave all panes with one image.
    EXPECT_EQ(overlay.Record().targetImagesAtRun, 0) << "no earlier result is drawn into";
    ASSERT_EQ(DisplayStage().images.GetCount(), 3);
    // The sections lie two stages before the displayed one, each as a collection of its channels.
    CMIVContext::SStage& sections = m_viewer.m_context.GetStage(m_viewer.m_context.GetStageCount() - 3);
    for (int32_t pane = 0; pane < 3; ++pane) {
        ASSERT_NE(PaneImage(pane), nullptr);
        // The pane must show the overlay's result and not the first channel of the cut section.
        EXPECT_NE(PaneImage(pane), sections.images.GetAt(pane)->AsImageCollection()->GetAt(0)) << pane;
    }
}

TEST_F(MIVStrategyOrthoTest, AnImageShowsItselfWithAProfileChartOfEveryChannel) {
    struct Case {
        uint32_t channels;
        COLORREF lastGraph;
    };
    // The graphs go green, red, blue, white and round again; the last drawn lies on top.
    for (const Case& c : {Case{5, 0x00FF00}, Case{4, 0xFFFFFF}}) {
        m_lines.Record() = SToolRecord();
        ShowVolume(40, 30, 1, c.channels);
        Recalculate();
        ASSERT_EQ(DisplayStage().images.GetCount(), 3);
        EXPECT_EQ(PaneImage(0), m_viewer.m_context.GetStage(0).images.GetAt(0)) << "the first channel itself";
        ASSERT_NE(PaneImage(1), nullptr);
        ASSERT_NE(PaneImage(2), nullptr);
        // A chart is 128 deep and as long as the image side it belongs to: 30 rows beside the
        // image, 40 columns below it.
        EXPECT_EQ(Size(*PaneImage(1)), std::make_pair(128, 30));
        EXPECT_EQ(Size(*PaneImage(2)), std::make_pair(40, 128));
        // Column 20 and row 15 of the cross at the centre, counted from 1.
        std::vector<std::tuple<bool, int32_t, int32_t>> lines(c.channels, {false, 21, 21});
        // First come the column profiles of all channels, then the row profiles. Here 30 * 0.5 =
        // 15 becomes 16, counted from 1, and column and row carry the same number.
        lines.insert(lines.end(), c.channels, {true, 16, 16});
        EXPECT_EQ(m_lines.Record().lines, lines);
        std::vector<COLORREF> drawn;
        // The fake profiles are constant and equal, so the graphs cover each other and a row shows
        // the last colour alone. The fifth channel starts the colours again with green; the fourth
        // is white.
        for (COLORREF colour : ChartRow(*PaneImage(1), 15))
            if (colour != m_viewer.m_context.GetBackgroundColorRef())
                drawn.push_back(colour);
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn, std::vector<COLORREF>(drawn.size(), c.lastGraph)) << c.channels;
    }
}

} // namespace

TEST_F(MIVStrategyTest, TheSpecialPanesKeepTheirOwnLUTWhateverTheLUTMode) {
    CToolRegistration<CNDILToolCPOverlay> overlay;
    CToolRegistration<CNDILToolCPPhysiology> ratio;
    ShowImage(8, 8, 3);
    m_viewer.m_state.SetOverlayFlags(CMIVState::kFlagRatio | CMIVState::kFlagOverlay);
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    // Starts with the glow and gray modes in turn: the three channel panes change their table, and
    // panes 3 and 4 must not.
    for (const auto& [mode, name] : {std::pair{1, L"Glow (O)"}, std::pair{2, L"Gray"}}) {
        m_viewer.m_state.SetLUTToggle(mode);
        m_strategy->Recalculate(false);
        ASSERT_EQ(DisplayStage().luts.GetCount(), 5) << mode;
        // Held during the comparisons and given back after them, so the address surely belongs to
        // the living table.
        CNDLookUpTable* shared = catalogue->AddLUTReferenceByName(name, 256, false);
        for (int32_t pane = 0; pane < 3; ++pane)
            EXPECT_EQ(DisplayLUT(pane), shared) << mode << " " << pane;
        catalogue->ReleaseLUTReference(shared);
        // The ratio and the overlay show through the first channel's own table.
        EXPECT_EQ(DisplayLUT(3), m_viewer.m_luts[0].get()) << mode;
        EXPECT_EQ(DisplayLUT(4), m_viewer.m_luts[0].get()) << mode;
    }
}

TEST_F(MIVStrategyTest, ThirtyTwoBitChannelsGetNoLUTInAnyModeAndNoCytofluorogram) {
    CCalculatorRegistration calculator;
    // An earlier image leaves the glow and gray tables made for 256 entries.
    ShowImage(8, 8, 2);
    m_viewer.m_state.SetLUTToggle(1);
    m_strategy->Recalculate(false);
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    // The number of tables after the 8-bit image; any table made for the 32-bit one would raise
    // it.
    const int32_t held = catalogue->GetCompoundCount();

    // No table covers 2^32 sample values: the viewer has none for these channels, and neither a stale
    // glow or gray table nor a frequency table of 2^32 entries stands in for it.
    m_image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 2}}, 4, 32);
    m_viewer.m_image = m_image.get();
    // Nothing is put in again, so the viewer offers no table for the new channels.
    m_viewer.m_luts.clear();
    m_viewer.m_state.SetOverlayFlags(CMIVState::kFlagCyto2D);
    for (int32_t mode : {0, 1, 2}) {
        m_viewer.m_state.SetLUTToggle(mode);
        m_strategy->Recalculate(false);
        // The panes are still built, two for the channels and one for the diagram, although no
        // table and no diagram exist.
        EXPECT_EQ(m_viewer.m_context.GetPaneCount(), 3) << mode;
        EXPECT_EQ(DisplayStage().luts.GetCount(), 0) << mode;
        EXPECT_EQ(calculator.Record().setUps, 0) << mode;
        EXPECT_EQ(catalogue->GetCompoundCount(), held) << mode;
        // Painting must also manage without any table in the display stage.
        PaintWhole();
    }
}
