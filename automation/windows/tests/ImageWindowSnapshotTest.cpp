// Snapshots, pane copies and prints of a real image window, drawn by a strategy that paints one colour.

#include "automation/ModelPrinter.h"
#include "automation/windows/ModelImages.h"
#include "automation/windows/tests/WindowModelFixture.h"
#include "imagemodel/NDImageDescription.h"
#include "platform/dc/DC.h"
#include "platform/print/QtPrinterContext.h"
#include "shell/views/ViewerView.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <array>
#include <filesystem>
#include <fstream>

namespace {

using window_testing::WindowModelTest;

constexpr QRgb kPainted = qRgb(255, 0, 0);

// Paints every pane area in one colour and records where, or fails when told to; copies the pane into
// a new image.
class CPaintingStrategy : public CMIVStrategy {
public:
    // Both arguments are kept by reference to the fixture's members, so a test can switch failure
    // on, or read and clear the record, long after the window has taken ownership of the strategy.
    CPaintingStrategy(bool& fails, std::vector<RECT>& painted) : m_fails(fails), m_painted(painted) {}
    void UpdateLayout(const RECT*) override {}
    // Failure returns before the rectangle is recorded, so a refused drawing leaves no entry in
    // the record.
    bool Paint(HWND, CDC& dc, const RECT& rect, const CNDGenericRange*) override {
        if (m_fails)
            return false;
        m_painted.push_back(rect);
        // RECT excludes its right and bottom edge while QRect takes a width and a height, hence
        // the differences: {0, 0, 80, 40} fills 80 x 40 pixels.
        dc.Painter().fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                              QColor(kPainted));
        return true;
    }
    void UpdateRange(const CNDGenericRange&, HWND) override {}
    std::unique_ptr<CNDGenericRange> GetDisplayRange(CNDGenericRange&) override { return nullptr; }
    void ReleasePanes() override {}
    void ClearCache() override {}
    OwnedImage CopyToNewImage(const CString& name) override {
        std::unique_ptr<CNDMultiDimImage> copy =
            documents_testing::DocumentsTest::MakeImage(name, {{NDKind::X, 4}, {NDKind::Y, 4}}, 1, {});
        copy->SetNameAndComment(name, L"Copied from Viewer");
        return OwnedImage(copy.release());
    }

private:
    bool& m_fails;
    std::vector<RECT>& m_painted;
};

// RECT has no equality operator. An array compares element by element, and the test framework can
// print it on a mismatch.
std::array<LONG, 4> Corners(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

class ImageWindowSnapshotTest : public WindowModelTest {
protected:
    void SetUp() override {
        WindowModelTest::SetUp();
        // The creator is installed before the experiment is added, so that the experiment's first
        // window draws through the painting strategy. The lambda captures the fixture, which is
        // why TearDown has to put the previous creator back.
        m_previousCreator = CModelImageViewer::SetStrategyCreator([this](CMIVViewerModel&, CMIVContext&) {
            return CMIVStrategySelector::SStrategies{
                nullptr, std::make_unique<CPaintingStrategy>(m_fails, m_painted), nullptr};
        });
        m_experiment = &AddExperiment();
        AddImage(*m_experiment, L"Shown", {{NDKind::X, 16}, {NDKind::Y, 16}});
        // This image occupies the first snapshot name, so the first snapshot of each test has to
        // become Snapshot_01.
        AddImage(*m_experiment, L"Snapshot_00", {{NDKind::X, 4}, {NDKind::Y, 4}});
        m_viewer = dynamic_cast<CModelViews*>(m_experiment->GetWindows())->GetWindow(0);
        m_viewer->SelectImage(L"Shown");
    }
    // The handlers and the creator outlive a single test, and some of them refer to the fixture or
    // to a test's local variables. They are therefore reset before the base class tears down the
    // models.
    void TearDown() override {
        platform::SetPrintDialogHandler(nullptr);
        platform::SetPrintingWindowHandler(nullptr);
        CModelImageViewer::SetStrategyCreator(m_previousCreator);
        WindowModelTest::TearDown();
    }
    // Two panes side by side in a view of 84 x 44.
    void LayOutPanes() {
        m_viewer->SetViewRect(RECT{0, 0, 84, 44});
        m_viewer->GetContext().SetPaneCount(2);
        // A pane's inner rectangle is 2 pixels smaller on each side: 42 x 44 leaves 38 x 40. Both
        // panes have the same size, so size checks alone do not tell which one was taken.
        m_viewer->GetContext().GetPane(0).SetRect(RECT{0, 0, 42, 44});
        m_viewer->GetContext().GetPane(1).SetRect(RECT{42, 0, 84, 44});
        m_viewer->SelectPane(1, false);
    }
    // Returns null when there is no image list, no image of that name, or the image is not a
    // multi-dimensional one, so callers check the result before using it.
    CNDMultiDimImage* Find(const wchar_t* name) {
        auto* images = dynamic_cast<CModelImages*>(m_experiment->GetImages());
        CNDAImage* image = images ? images->FindImageByName(name) : nullptr;
        return image ? image->AsMultiDimImage() : nullptr;
    }
    int32_t ImageCount() { return m_experiment->GetImages()->GetChildCount(); }
    // A missing dimension gives 0, which fails the size comparisons instead of reading an unset
    // dimension.
    static uint32_t Size(const CNDMultiDimImage& image, int32_t index) {
        CNDDimensionSingle dimension;
        return image.GetDimension(index, dimension) ? dimension.GetSize() : 0;
    }

    bool m_fails = false;
    std::vector<RECT> m_painted;
    CModelExperiment* m_experiment = nullptr;
    CModelImageViewer* m_viewer = nullptr;
    CModelImageViewer::StrategyCreator m_previousCreator;
};

TEST_F(ImageWindowSnapshotTest, PaneSnapshotsTakeTheNextFreeNamesAndThePanesPicture) {
    LayOutPanes();
    ASSERT_TRUE(m_viewer->RememberActivePaneSnapShot());
    // The second call has to pass over both the image from SetUp and the snapshot just taken.
    ASSERT_TRUE(m_viewer->RememberActivePaneSnapShot());
    const CNDMultiDimImage* first = Find(L"Snapshot_01");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(Find(L"Snapshot_02"), nullptr);
    EXPECT_EQ(first->GetComment(), CString(L"Snapshot of single pane"));
    // The pane's inner rectangle, 38 x 40, grown to whole words of rows and beyond.
    EXPECT_EQ(Size(*first, 0), 40u);
    // A size that is already a multiple of four still grows to the next one: 38 becomes 40, but 40
    // becomes 44.
    EXPECT_EQ(Size(*first, 1), 44u);
}

TEST_F(ImageWindowSnapshotTest, ASnapshotIsStoredBlueFirstAndANewWindowShowsItInItsColour) {
    LayOutPanes();
    ASSERT_TRUE(m_viewer->RememberActivePaneSnapShot());
    CNDMultiDimImage* snapshot = Find(L"Snapshot_01");
    ASSERT_NE(snapshot, nullptr);
    ASSERT_EQ(snapshot->GetDimensionCount(), 3);
    CNDDimensionSingle channel;
    ASSERT_TRUE(snapshot->GetDimension(2, channel));
    EXPECT_EQ(channel.GetDegreeOfFreedom().GetKind(), NDKind::Channel);
    // The three colour bytes belong to one Rgb sample, so the channel dimension counts 1 and not
    // 3.
    EXPECT_EQ(channel.GetSize(), 1u);
    const CNDImageDescription& description = *snapshot->GetDescription();
    EXPECT_EQ(description.GetSampleDescription().GetKind(), NDSampleKind::Rgb);
    EXPECT_EQ(description.GetBytesPerSample(), 3);
    const std::vector<BYTE> samples = documents_testing::DocumentsTest::Samples(*snapshot);
    // 3 x 40 x 44 = 5280 bytes, so the rows follow each other without padding.
    ASSERT_EQ(samples.size(), 3u * 40 * 44);
    // The first and the last pixel are checked. The last one, at byte 5277, lies in the part added
    // by the growth, which must hold the picture too.
    for (const size_t at : {size_t(0), samples.size() - 3})
        EXPECT_EQ((std::array{samples[at], samples[at + 1], samples[at + 2]}),
                  (std::array<BYTE, 3>{0, 0, 255}))
            << at;

    // A window with the standard strategy shows the snapshot red again.
    CModelImageViewer::SetStrategyCreator(nullptr);
    auto* windows = dynamic_cast<CModelViews*>(m_experiment->GetWindows());
    ASSERT_EQ(windows->Add(), S_OK);
    CModelImageViewer* shown = windows->GetWindow(windows->GetChildCount() - 1);
    // Without this check the old window, whose strategy paints red whatever the image holds, could
    // make the colour comparison below pass.
    ASSERT_NE(shown, m_viewer);
    shown->SelectImage(L"Snapshot_01");
    CViewerView view(*shown);
    view.resize(200, 200);
    view.Redraw();
    ASSERT_GE(shown->GetPaneCount(), 1);
    const RECT inner = shown->GetContext().GetPane(0).GetInnerRect();
    const QImage& screen = view.GetOffScreenImage();
    EXPECT_EQ(screen.pixel((inner.left + inner.right) / 2, (inner.top + inner.bottom) / 2), kPainted);
    // QImage::save does not create missing folders.
    QDir().mkpath(QStringLiteral(AUTOMATION_WINDOWS_ARTIFACT_DIR));
    EXPECT_TRUE(screen.save(QStringLiteral(AUTOMATION_WINDOWS_ARTIFACT_DIR "/snapshot-in-new-window.png")));
}

TEST_F(ImageWindowSnapshotTest, AViewerSnapshotShowsAllPanesAndAFailedDrawingMakesNothing) {
    LayOutPanes();
    ASSERT_TRUE(m_viewer->RememberViewerSnapShot());
    const CNDMultiDimImage* all = Find(L"Snapshot_01");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->GetComment(), CString(L"Snapshot of all panes"));
    // The two panes measure 80 x 40 inside, as the print test shows. Grown to the next multiples
    // of four that gives 84 x 44, which only happens to equal the size of the view.
    EXPECT_EQ(Size(*all, 0), 84u);
    EXPECT_EQ(Size(*all, 1), 44u);

    const int32_t before = ImageCount();
    // The existing strategy sees the change through its reference, so the window need not be
    // rebuilt.
    m_fails = true;
    EXPECT_FALSE(m_viewer->RememberViewerSnapShot());
    EXPECT_FALSE(m_viewer->RememberActivePaneSnapShot());
    EXPECT_EQ(ImageCount(), before);
}

TEST_F(ImageWindowSnapshotTest, WithoutACurrentPaneOrAChartNothingIsMade) {
    const int32_t before = ImageCount();
    m_viewer->GetContext().SetPaneCount(0);
    EXPECT_EQ(m_viewer->CreatePanePrintItem(), nullptr);
    // Having nothing to take counts as success. False is kept for a drawing that failed, so only
    // the image count shows that nothing was made.
    EXPECT_TRUE(m_viewer->RememberActivePaneSnapShot());
    EXPECT_TRUE(m_viewer->RememberChartSnapShot());
    EXPECT_EQ(ImageCount(), before);
    // A window without laid-out panes prints at 100 x 100.
    std::unique_ptr<CPrintItem> item = m_viewer->CreateViewerPrintItem();
    EXPECT_EQ(item->GetWidth(), 100);
    EXPECT_EQ(item->GetHeight(), 100);
}

TEST_F(ImageWindowSnapshotTest, APrintPlacesThePictureByItsGeometryAndCutsItOnlyWhenItDoesNotFit) {
    LayOutPanes();
    const std::filesystem::path file = platform::testing::HermeticTest::Root() / "window.pdf";
    platform::SetPrintingWindowHandler(
        [](const platform::PrintingWindowRequest&) { return platform::PrintingWindowControls{}; });
    // Each job gets a fresh PDF printer on the same file. The fixed 600 dots per inch are what the
    // expected device coordinates below rest on.
    platform::SetPrintDialogHandler([&file](const platform::PrintDialogRequest&) {
        auto pdf = std::make_unique<QPrinter>(QPrinter::HighResolution);
        pdf->setOutputFormat(QPrinter::PdfFormat);
        pdf->setOutputFileName(QString::fromStdString(file.string()));
        pdf->setResolution(600);
        platform::PrintDialogAnswer answer;
        answer.result = IDOK;
        answer.printer = std::make_unique<platform::QtPrinterContext>(std::move(pdf));
        return answer;
    });
    CPrintObjectHandle handle;
    // The print object is taken out of a temporary item. The handle keeps it alive for both jobs,
    // and the reference below stays valid only as long as the handle holds it.
    handle.printObject = m_viewer->CreateViewerPrintItem()->TakePrintObject();
    CMirellPrintObject& object = *handle.printObject;
    // The panes' 80 x 40 pixels at 72 dots per inch, 10 mm from the sheet's corner.
    object.SetOffsetX(100);
    object.SetOffsetY(100);
    // In tenths of a millimetre: 80 / 72 x 254 = 282.2 and 40 / 72 x 254 = 141.1, both cut to
    // whole numbers.
    EXPECT_EQ(std::pair(object.GetPrintWidth(), object.GetPrintHeight()), std::pair(282, 141));

    Root().GetPrinter()->PrintJob(handle);
    // A picture that fits is painted once, straight at the printer's resolution: 100 / 254 x 600 =
    // 236, 282 gives 666 and 141 gives 333.
    ASSERT_EQ(m_painted.size(), 1u);
    // 100, 282 and 141 tenths of a millimetre at 600 dots per inch.
    EXPECT_EQ(Corners(m_painted[0]), (std::array<LONG, 4>{236, 236, 236 + 666, 236 + 333}));
    std::ifstream written(file, std::ios::binary);
    std::string start(4, '\0');
    written.read(start.data(), 4);
    EXPECT_EQ(start, "%PDF");

    // On a sheet 30 mm wide only 20 mm of the picture fit: its left 56 pixels are printed from a
    // picture drawn at its own size.
    object.Layout(0, 0, 4800, 6800, 300, 2870);
    // 20 mm are 200 tenths, and 200 / 254 x 72 = 56.7, cut to 56 pixels. The height fits, so all
    // 40 rows stay.
    EXPECT_EQ(Corners(object.GetSourceRect()), (std::array<LONG, 4>{0, 0, 56, 40}));
    m_painted.clear();
    Root().GetPrinter()->PrintJob(handle);
    ASSERT_EQ(m_painted.size(), 1u);
    EXPECT_EQ(Corners(m_painted[0]), (std::array<LONG, 4>{0, 0, 80, 40}));
}

TEST_F(ImageWindowSnapshotTest, APrintedPaneDrawsItselfIntoThePrintersAreaAndTheWindowKeepsItsPanes) {
    LayOutPanes();
    // The second colour is the foreground. Pure green reads the same whether red or blue comes
    // first, so the expected pixel does not depend on the byte order.
    m_viewer->GetContext().SetColors(0x202020, 0x00FF00);
    std::unique_ptr<CPrintItem> item = m_viewer->CreatePanePrintItem();
    ASSERT_NE(item, nullptr);
    CMirellPrintObject& object = item->GetPrintObject();
    QImage page(500, 500, QImage::Format_RGB32);
    // 11811 dots per metre are 300 dots per inch.
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    page.fill(Qt::white);
    {
        // The block ends the device context before the page's pixels are read.
        CDC dc(page);
        dc.SetPrinting(true);
        EXPECT_TRUE(object.Print(dc, RECT{10, 10, 490, 490}, RECT{0, 0, 38, 40}));
    }
    // The pane's own picture on paper, the context's foreground, not the window's screen picture.
    const QRgb foreground = qRgb(0, 0xFF, 0);
    EXPECT_EQ(page.pixel(10, 10), foreground);
    // The target's right and bottom edge are exclusive, so 489 is the last printed pixel and 9 the
    // last one before the area.
    EXPECT_EQ(page.pixel(489, 489), foreground);
    EXPECT_EQ(page.pixel(9, 9), qRgb(255, 255, 255));
    // An empty record proves that the window's strategy was not asked to draw.
    EXPECT_TRUE(m_painted.empty());
    EXPECT_EQ(Corners(m_viewer->GetContext().GetPane(1).GetRect()), (std::array<LONG, 4>{42, 0, 84, 44}));
}

TEST_F(ImageWindowSnapshotTest, ThePanesImageBecomesAnImageOfTheExperiment) {
    LayOutPanes();
    const int32_t before = ImageCount();
    ASSERT_TRUE(m_viewer->RememberActivePaneImage());
    EXPECT_EQ(ImageCount(), before + 1);
    const CNDMultiDimImage* copy = Find(L"Shown_00");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComment(), CString(L"Copied from Viewer"));
    // The same object must be last in the experiment's collection, so the list and the collection
    // share one image and not two copies.
    EXPECT_EQ(m_experiment->GetImageCollection()->GetAt(m_experiment->GetImageCollection()->GetCount() - 1),
              copy);
}

} // namespace
