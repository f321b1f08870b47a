/*
 * Google Test cases that drive the slice and web browser layouters through a real viewer window,
 * with a small subject standing in for the application. A test sets a parameter on that subject,
 * the layouter observes the change, and the result is read from the layouter, its child viewer,
 * the scroll bars or the painted pixels. Scrolling and browser commands run the other way: they
 * enter at the window and must arrive in the subject's parameters. Both window-based fixtures wire
 * the parameter ids and the observer before the layouter is attached, and detach it before the
 * base fixture is torn down. The base layouter is tested directly, with recording children.
 */
#include "viewer/appviewer/App_ViewerLayouter_Slice.h"

#include "platform/Folders.h"
#include "platform/dc/tests/Pixels.h"
#include "platform/print/Printing.h"
#include "platform/testing/QtTestApp.h"
#include "viewer/appviewer/App_Viewer.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "viewer/appviewer/App_WebBrowserLayouter.h"
#include "viewer/appviewer/tests/ArrayPreView.h"
#include "viewer/appviewer/tests/ViewerTestSupport.h"

#include <QDir>
#include <QImage>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

// Holds the parameters that the layouters under test are wired to, and keeps the id that each
// AddParamTyped call returns. Tests pass these ids to SetParameterIds, then use them with Set and
// Get, so a value written here reaches the layouter and a value written back by it can be read.
// The start values matter: zoom 1.0 means no overflow, and 0.5 for both relative positions puts a
// scrolled picture in the middle.
struct ApplicationSubject : TestSubject {
    ApplicationSubject() {
        CLSubject& own = GetOwnSubject();
        dataStatus = own.AddParamTyped<uint32_t>(L"DataStatus", 0);
        channels = own.AddParamTyped<CLSubject>(L"Channels", CLSubject());
        position = own.AddParamTyped<CLSubject>(L"Position", CLSubject());
        progress = own.AddParamTyped<CLSubject>(L"Progress", CLSubject());
        zoom = own.AddParamTyped<double>(L"Zoom", 1.0);
        relX = own.AddParamTyped<double>(L"RelX", 0.5);
        relY = own.AddParamTyped<double>(L"RelY", 0.5);
        enabled = own.AddParamTyped<bool>(L"Enabled", true);
        address = own.AddParamTyped<CString>(L"WebBrowserAdress", CString(L"about:blank"));
        back = own.AddParamTyped<bool>(L"BrowserBack", false);
        forward = own.AddParamTyped<bool>(L"BrowserForward", false);
    }

    uint32_t dataStatus, channels, position, progress, zoom, relX, relY, enabled, address, back, forward;
};

// Writes a parameter that belongs to the layouter itself, not to the application subject. The
// qualified call picks the CLSubjectOwner version of GetFullAccess, and the access object lives
// until the function returns.
template <typename T> void SetOwn(CApp_ViewerLayouter& layouter, uint32_t id, const T& value) {
    CLSubjectFullAccess access = layouter.CLSubjectOwner::GetFullAccess();
    access->SetValue(id, value);
}

// Columns of grey steps, so that a screenshot shows where the picture lies.
std::unique_ptr<ArrayPreView> Gradient(uint32_t width, uint32_t height) {
    // Pixel spacing is one micrometre in both directions, so width * 1e-6 metres gives square
    // pixels.
    auto preview = std::make_unique<ArrayPreView>(
        std::vector<CNDDimensionSingle>{MakeDimension(NDKind::X, width, width * 1e-6, L"m"),
                                        MakeDimension(NDKind::Y, height, height * 1e-6, L"m")});
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            preview->m_samples[y * width + x] = uint16_t((x + y) * 4095 / (width + height));
    return preview;
}

// Members are destroyed in reverse order, so the layouter goes before the preview whose raw
// pointer it was given, and before the window and the subject.
class App_ViewerLayouter_SliceTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        m_preview = Gradient(256, 256);
        m_layouter = std::make_unique<CApp_ViewerLayouter_Slice>(m_preview.get(), L"Slice");
        m_layouter->SetParameterIds(m_app.dataStatus, m_app.channels, m_app.position, m_app.progress,
                                    m_app.zoom, m_app.relX, m_app.relY, m_app.enabled);
        // A strong blue, because the gradient is drawn in greys: a pixel with unequal red and blue
        // cannot belong to the picture.
        m_layouter->SetBackgroundColor(RGB(0, 0, 160));
        // Observing starts before the window attaches the layouter, so changes made by a test
        // after SetUp are already followed.
        m_app.GetOwnChangeManager().AddObserver(m_layouter.get());
        m_window.resize(400, 300);
        m_window.SetViewer(m_layouter.get());
    }
    void TearDown() override {
        // The window holds a plain pointer to the layouter, so it must let go while both still
        // exist.
        m_window.SetViewer(nullptr);
        WindowFixture::TearDown();
    }
    // Zoom 2 on a 300 x 200 client area between the two scroll bars that a large child brings. The
    // viewer writes its own size once it sees its new area; given again, the child size stays.
    void ZoomOnTheRectangle(CSize child) {
        const QScrollBar vertical(Qt::Vertical);
        const QScrollBar horizontal(Qt::Horizontal);
        // The size hints depend on the widget style, so the bars' thickness is added to the wanted
        // client area instead of being fixed. With bars 16 pixels thick the window would be 316 x
        // 216.
        m_window.resize(300 + vertical.sizeHint().width(), 200 + horizontal.sizeHint().height());
        m_app.Set(m_app.zoom, 2.0);
        SetOwn(*m_layouter, m_layouter->GetChildViewerSizeId(), child);
        m_window.RedrawNow();
        SetOwn(*m_layouter, m_layouter->GetChildViewerSizeId(), child);
        // The expected numbers in the scrolling tests are worked out from exactly 300 x 200, so
        // this premise is checked first.
        EXPECT_EQ(m_window.GetClientRect().right, 300);
        EXPECT_EQ(m_window.GetClientRect().bottom, 200);
    }
    // Returns a copy of the bar's current state; a test has to call it again after each scroll to
    // see the new position.
    CApp_ViewerWnd::SScrollInfo Bar(bool vertical) const {
        CApp_ViewerWnd::SScrollInfo info;
        m_window.GetScrollInfo(vertical, info);
        return info;
    }

    ApplicationSubject m_app;
    CApp_ViewerWnd m_window{false, false};
    std::unique_ptr<ArrayPreView> m_preview;
    std::unique_ptr<CApp_ViewerLayouter_Slice> m_layouter;
};

TEST_F(App_ViewerLayouter_SliceTest, AZoomedCanvasOverflowsByTheChildAndSetsTheScrollBars) {
    ZoomOnTheRectangle(CSize(512, 512));
    // Zoom 2 doubles the 300 x 200 rectangle to a canvas of 600 x 400. Overflow is canvas minus
    // child: 600 - 512 = 88 across and 400 - 512 = -112 down, so it is negative where the child is
    // larger than the canvas.
    EXPECT_EQ(m_layouter->GetCanvas().cx, 600);
    EXPECT_EQ(m_layouter->GetCanvas().cy, 400);
    EXPECT_EQ(m_layouter->GetOverflow().cx, 88);
    EXPECT_EQ(m_layouter->GetOverflow().cy, -112);
    const auto horizontal = Bar(false);
    // The range is the child's size and the page is the client size plus one. The largest position
    // is therefore 512 - 301 = 211, and the relative position 0.5 gives 105.5, rounded up to 106.
    // Vertically it is 512 - 201 = 311, half of which is 155.5, rounded up to 156.
    EXPECT_EQ(horizontal.nMax, 512);
    EXPECT_EQ(horizontal.nPage, 301u);
    EXPECT_EQ(horizontal.nPos, 106);
    const auto vertical = Bar(true);
    EXPECT_EQ(vertical.nMax, 512);
    EXPECT_EQ(vertical.nPage, 201u);
    EXPECT_EQ(vertical.nPos, 156);
    EXPECT_EQ(m_layouter->GetScrollPosition().x, 106);
    EXPECT_EQ(m_layouter->GetScrollPosition().y, 156);
}

TEST_F(App_ViewerLayouter_SliceTest, UnzoomedTheCanvasIsTheRectangleAndNothingScrolls) {
    // The rectangle is given to the layouter directly and differs from the 400 x 300 window. At
    // zoom 1.0 the canvas must follow this rectangle, which leaves no overflow and a scroll
    // position of zero even though the relative positions are 0.5.
    m_layouter->SetRect(RECT{0, 0, 300, 200});
    EXPECT_EQ(m_layouter->GetCanvas().cx, 300);
    EXPECT_EQ(m_layouter->GetCanvas().cy, 200);
    EXPECT_EQ(m_layouter->GetOverflow().cx, 0);
    EXPECT_EQ(m_layouter->GetScrollPosition().x, 0);
    EXPECT_EQ(m_layouter->GetScrollPosition().y, 0);
}

TEST_F(App_ViewerLayouter_SliceTest, ALineDownMovesThirtyPixelsClampedAndWritesTheRelativePositionBack) {
    ZoomOnTheRectangle(CSize(512, 512));
    // One line step is 30 pixels, from 106 to 136. The relative position written back is the
    // position divided by the largest one, 136 / 211.
    m_window.OnHScroll(CApp_ViewerWnd::kLineDown, 0, nullptr);
    EXPECT_EQ(Bar(false).nPos, 136);
    EXPECT_DOUBLE_EQ(m_app.Get<double>(m_app.relX), 136.0 / 211.0);
    EXPECT_EQ(m_layouter->GetScrollPosition().x, 136);

    // Repeated page steps must stop at 211, which is relative position 1.0, and not run on towards
    // nMax.
    for (int i = 0; i < 5; ++i)
        m_window.OnHScroll(CApp_ViewerWnd::kPageDown, 0, nullptr);
    EXPECT_EQ(Bar(false).nPos, 211);
    EXPECT_DOUBLE_EQ(m_app.Get<double>(m_app.relX), 1.0);

    // The current state is read first and only the track position is changed, so range and page
    // are written back as they were. Dragging to 100 then gives 100 / 311.
    CApp_ViewerWnd::SScrollInfo tracked = Bar(true);
    tracked.nTrackPos = 100;
    m_window.SetScrollInfo(true, tracked);
    m_window.OnVScroll(CApp_ViewerWnd::kThumbTrack, 100, nullptr);
    EXPECT_EQ(Bar(true).nPos, 100);
    EXPECT_DOUBLE_EQ(m_app.Get<double>(m_app.relY), 100.0 / 311.0);
}

TEST_F(App_ViewerLayouter_SliceTest, AChildNarrowerThanTheRectangleIsCentredWhateverTheScroll) {
    // Detach first: the assignments below destroy the preview and the layouter that the window is
    // showing.
    m_window.SetViewer(nullptr);
    m_preview = std::make_unique<ArrayPreView>(std::vector<CNDDimensionSingle>{
        MakeDimension(NDKind::X, 50, 50e-6, L"m"), MakeDimension(NDKind::Y, 256, 256e-6, L"m")});
    m_layouter = std::make_unique<CApp_ViewerLayouter_Slice>(m_preview.get(), L"Narrow");
    m_layouter->SetParameterIds(m_app.dataStatus, m_app.channels, m_app.position, m_app.progress, m_app.zoom,
                                m_app.relX, m_app.relY, m_app.enabled);
    m_app.GetOwnChangeManager().AddObserver(m_layouter.get());
    m_window.SetViewer(m_layouter.get());
    m_app.Set(m_app.zoom, 2.0);
    for (double relative : {0.0, 0.5, 1.0}) {
        // The three values cover both ends and the middle of the scroll range; the expected
        // position is the same for each of them.
        m_app.Set(m_app.relX, relative);
        m_window.RedrawNow();
        const LONG width = m_window.GetClientRect().right;
        // The canvas is twice as wide as the rectangle and centred on it, so its left edge lies
        // half a rectangle outside. For a width of 300 that is 150 - 300 = -150.
        EXPECT_EQ(m_layouter->GetViewer()->GetClientRect().left, width / 2 - width) << relative;
        const RECT image = m_layouter->GetViewer()->GetImageRect();
        // Halving whole numbers on both sides can lose a pixel, hence the tolerance of 1.
        EXPECT_LE(std::abs(int(image.left + image.right) / 2 - int(width) / 2), 1) << relative;
    }
}

// A change between two paints is drawn by the next one.
TEST_F(App_ViewerLayouter_SliceTest, AZoomIsShownByTheNextPaint) {
    m_window.show();
    // This first paint lays the picture out at zoom 1.0 and supplies the width to compare with.
    m_window.grab();
    // Asks the layouter for its viewer at each call, so no viewer pointer or old rectangle is kept
    // across the zoom change.
    const auto imageWidth = [this] {
        const RECT image = m_layouter->GetViewer()->GetImageRect();
        return image.right - image.left;
    };
    const LONG unzoomed = imageWidth();
    ASSERT_GT(unzoomed, 0);
    m_app.Set(m_app.zoom, 2.0);
    m_window.grab();
    EXPECT_GT(imageWidth(), unzoomed);
}

TEST_F(App_ViewerLayouter_SliceTest, TheSliceShowsInTheWindowAndAScreenshotIsWritten) {
    CApp_ViewerDecorator_OneSlice decorator;
    // Detaching deletes the child viewer, so the viewer that appears at the next attach is created
    // with the decorators already set.
    m_window.SetViewer(nullptr);
    m_layouter->SetDecorators(&decorator, nullptr);
    m_window.SetViewer(m_layouter.get());
    m_window.show();
    m_window.RedrawNow();
    const RECT image = m_layouter->GetViewer()->GetImageRect();
    const QImage& surface = m_window.GetSurface();
    const RECT client = m_window.GetClientRect();
    EXPECT_GT(CountColor(surface, QRect(0, 0, client.right, client.bottom), RGB(0, 0, 160)), 0);
    // The middle of the picture may lie outside the client area. Clamping to 0 .. size - 1 keeps
    // the pixel lookup inside the surface.
    const int middleX = std::clamp(int(image.left + image.right) / 2, 0, int(client.right) - 1);
    const int middleY = std::clamp(int(image.top + image.bottom) / 2, 0, int(client.bottom) - 1);
    const COLORREF middle = PixelAt(surface, middleX, middleY);
    EXPECT_NE(middle, RGB(0, 0, 160));
    // Equal red and blue show that the pixel comes from the grey gradient, since the background
    // has 0 and 160.
    EXPECT_EQ(GetRValue(middle), GetBValue(middle));
    EXPECT_NE(m_layouter->GetInteractorAt(POINT{middleX, middleY}), nullptr);

    QDir().mkpath(VIEWER_APPVIEWER_ARTIFACT_DIR);
    EXPECT_TRUE(m_window.grab().save(QString(VIEWER_APPVIEWER_ARTIFACT_DIR) + "/slice-layouter.png"));
}

TEST_F(App_ViewerLayouter_SliceTest, DetachingDeletesTheViewerAndLeavesNoInteractor) {
    // Makes sure there was a viewer to begin with, so that the null checks below show the effect
    // of detaching.
    ASSERT_NE(m_layouter->GetViewer(), nullptr);
    m_window.SetViewer(nullptr);
    EXPECT_EQ(m_layouter->GetViewer(), nullptr);
    EXPECT_EQ(m_layouter->GetInteractor(), nullptr);
    EXPECT_EQ(m_layouter->GetInteractorAt(POINT{10, 10}), nullptr);
}

class App_ViewerLayouterBaseTest : public WindowFixture {};

// Of the three children, one lies wholly in the parent's 100 x 100 rectangle, one reaches into it
// with just its bottom right corner at (20, 20), and one starts at (120, 120) and misses it. The
// test does not delete the children; they are handed to the parent.
TEST_F(App_ViewerLayouterBaseTest, ChildrenAreDrawnWhenACornerLiesInTheRectangle) {
    CApp_ViewerWnd window(false, false);
    window.resize(200, 200);
    CApp_ViewerLayouter parent;
    parent.Attach(&window, RECT{0, 0, 100, 100});
    auto* inside = new RecordingLayouter;
    auto* byBottomRight = new RecordingLayouter;
    auto* outside = new RecordingLayouter;
    inside->Attach(&window, RECT{10, 10, 50, 50});
    byBottomRight->Attach(&window, RECT{-50, -50, 20, 20});
    outside->Attach(&window, RECT{120, 120, 150, 150});
    // The first child is offered twice. The second offer must be ignored, otherwise there would be
    // four children and the first would be drawn twice.
    for (auto* child : {inside, byBottomRight, outside, inside})
        parent.AddChild(child);
    EXPECT_EQ(parent.GetChildren().size(), 3u);

    QImage image(200, 200, QImage::Format_RGB32);
    CDC dc(image);
    parent.Draw(dc);
    EXPECT_EQ(inside->drawnClips.size(), 1u);
    EXPECT_EQ(byBottomRight->drawnClips.size(), 1u);
    EXPECT_EQ(outside->drawnClips.size(), 0u);

    // Pending draws are not filtered by position: the child that Draw skipped still gets its call.
    parent.DrawPending();
    EXPECT_EQ(outside->pendingDraws, 1);
    parent.Detach();
    EXPECT_TRUE(parent.GetChildren().empty());
}

TEST_F(App_ViewerLayouterBaseTest, RemovingALayouterThatIsNoChildLeavesItAlone) {
    CApp_ViewerLayouter parent;
    // Declared before the stranger, which keeps its address, so the flag outlives it.
    bool deleted = false;
    RecordingLayouter stranger(&deleted);
    // The stranger lives on the stack, so deleting it would be an error in itself. Passing true
    // shows that membership is checked before the delete request is followed.
    parent.RemoveChild(&stranger, true);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(stranger.detaches, 0);

    auto* child = new RecordingLayouter(&deleted);
    parent.AddChild(child);
    // For a real child the same flag hands over deletion. The stranger is still alive here, so a
    // set flag can only come from the child.
    parent.RemoveChild(child, true);
    EXPECT_TRUE(deleted);
}

TEST_F(App_ViewerLayouterBaseTest, AProgressIdOfZeroIsStoredAndConnectsNothing) {
    CApp_ViewerLayouter layouter;
    // Zero counts as no parameter: the id can be read back, but nothing is observed. A nonzero id
    // adds one observed id.
    layouter.SetProgressId(0);
    EXPECT_EQ(layouter.GetParentProgressId(), 0u);
    EXPECT_TRUE(layouter.GetObservedIDs().empty());
    layouter.SetProgressId(77);
    EXPECT_EQ(layouter.GetParentProgressId(), 77u);
    EXPECT_EQ(layouter.GetObservedIDs().size(), 1u);
}

// A printer whose sheets are images.
struct ImagePrinter : platform::PrinterContext {
    explicit ImagePrinter(std::vector<QImage>& sheets) : m_sheets(sheets) {}
    int GetDeviceCaps(int index) const override {
        // The page size matches the blank images made in StartPage; any other capability,
        // resolution included, is answered with 96.
        return index == platform::HORZRES ? 300 : index == platform::VERTRES ? 200 : 96;
    }
    int StartDoc(const std::wstring&) override { return 1; }
    int StartPage() override {
        m_sheets.push_back(BlankImage(300, 200));
        // The device context draws into the image just added. Growing the vector may move its
        // images, so no context may be alive across a push_back; EndPage ends each one before the
        // next page starts.
        m_dc = std::make_unique<CDC>(m_sheets.back());
        return 1;
    }
    CDC& GetDC() override { return *m_dc; }
    // Destroys the context first and then returns 1 through the comma operator. After this GetDC
    // has nothing to return until the next StartPage.
    int EndPage() override { return m_dc.reset(), 1; }
    int EndDoc() override { return 1; }
    int AbortDoc() override { return 1; }

    std::vector<QImage>& m_sheets;
    std::unique_ptr<CDC> m_dc;
};

// The layouter is a plain member here, declared before the window, so the window is destroyed
// first; TearDown has detached the layouter by then.
class App_WebBrowserLayouterTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        m_layouter.SetParameterIds(m_app.address, 0, m_app.back, m_app.forward);
        m_app.GetOwnChangeManager().AddObserver(&m_layouter);
        m_window.resize(300, 200);
    }
    void TearDown() override {
        m_window.SetViewer(nullptr);
        WindowFixture::TearDown();
    }
    std::filesystem::path WriteFile(const std::filesystem::path& folder, const char* text) {
        std::filesystem::create_directories(folder);
        const auto file = folder / "page.html";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is returned. A second call for the same folder overwrites the page.
        std::ofstream(file) << text;
        return file;
    }
    // Needs an attached layouter, as GetBrowser returns null once it is detached.
    QString Shown() const { return m_layouter.GetBrowser()->toPlainText(); }

    ApplicationSubject m_app;
    CApp_WebBrowserLayouter m_layouter;
    CApp_ViewerWnd m_window{false, false};
};

TEST_F(App_WebBrowserLayouterTest, TheBrowserShowsTheBlankPageUntilItsAddressIsRead) {
    EXPECT_EQ(m_layouter.GetAddress(), CString(L"about:blank"));
    m_window.SetViewer(&m_layouter);
    ASSERT_NE(m_layouter.GetBrowser(), nullptr);
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(m_layouter.GetBrowser()->geometry(), QRect(0, 0, 300, 200));
}

TEST_F(App_WebBrowserLayouterTest, OnlyLocalReportAndHelpFilesAreShown) {
    m_window.SetViewer(&m_layouter);
    const auto report = WriteFile(platform::DataDir() / "Reports", "<p>Quantification report</p>");
    // The report is addressed as a file URL here, while later tests pass a plain path; both forms
    // must be accepted.
    m_app.Set(
        m_app.address,
        CString(QUrl::fromLocalFile(QString::fromStdString(report.string())).toString().toStdWString()));
    EXPECT_EQ(Shown(), "Quantification report");

    const auto elsewhere = WriteFile(Root() / "elsewhere", "<p>Not a report</p>");
    // The refused addresses are an existing local file in another folder, a web address, and a
    // path that begins with the Reports folder but leaves it again through "..".
    for (const std::string& address :
         {elsewhere.string(), std::string("http://127.0.0.1/report.html"),
          (platform::DataDir() / "Reports" / ".." / "elsewhere.html").string()}) {
        m_app.Set(m_app.address, CString::FromUtf8(address));
        EXPECT_TRUE(Shown().isEmpty()) << address;
    }
}

TEST_F(App_WebBrowserLayouterTest, AFolderTheOwnerAllowsIsShownAndNothingBesideIt) {
    m_layouter.AllowFolder(Root() / "reports");
    m_window.SetViewer(&m_layouter);
    const auto report = WriteFile(Root() / "reports", "<p>Private report</p>");
    m_app.Set(m_app.address, CString::FromUtf8(report.string()));
    EXPECT_EQ(Shown(), "Private report");
    // The folder name begins with the allowed name, so comparing the paths as plain text prefixes
    // would let this page through.
    const auto beside = WriteFile(Root() / "reports-beside", "<p>Not a report</p>");
    m_app.Set(m_app.address, CString::FromUtf8(beside.string()));
    EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(App_WebBrowserLayouterTest, AReportIsShownAsTheHtmlOfItsStyleSheetWithItsPicturesBesideIt) {
    m_window.SetViewer(&m_layouter);
    const auto folder = platform::DataDir() / "Reports" / "run";
    std::filesystem::create_directories(folder);
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / "picture.png").string())));
    // The style sheet and the picture are named without a folder, so both have to be found
    // relative to the report.
    std::ofstream(folder / "run.xml") << "<?xml version=\"1.0\"?>\n"
                                         "<?xml-stylesheet type=\"text/xsl\" href=\"run.xsl\"?>\n"
                                         "<ReportList><Report Brief=\"Statistics_00\"/></ReportList>";
    std::ofstream(folder / "run.xsl")
        << "<?xml version=\"1.0\"?>\n<xsl:stylesheet version=\"1.0\" "
           "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:template match=\"/\"><p><xsl:value-of "
           "select=\"ReportList/Report/@Brief\"/></p><img "
           "src=\"picture.png\"/></xsl:template></xsl:stylesheet>";
    m_app.Set(m_app.address, CString::FromUtf8((folder / "run.xml").string()));
    // The name is an attribute value in the XML and becomes text through the transformation, while
    // the element name ReportList does not appear in the result.
    EXPECT_TRUE(Shown().contains("Statistics_00")) << "the report's HTML";
    EXPECT_FALSE(Shown().contains("ReportList")) << "not its XML";
    const QVariant bytes =
        m_layouter.GetBrowser()->loadResource(QTextDocument::ImageResource, QUrl("picture.png"));
    // The size of 4 x 3 identifies the picture saved above; failed loading would give an empty
    // image.
    EXPECT_EQ(QImage::fromData(bytes.toByteArray()).size(), QSize(4, 3)) << "found beside the report";

    // A report its style sheet cannot transform shows nothing.
    std::ofstream(folder / "run.xsl") << "not a style sheet";
    // The address still names run.xml, so it passes through the blank page to make the next Set a
    // real change.
    m_app.Set(m_app.address, CString(L"about:blank"));
    m_app.Set(m_app.address, CString::FromUtf8((folder / "run.xml").string()));
    EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(App_WebBrowserLayouterTest, PrintingPutsThePageOnTheSheetsOfThePrinterChosen) {
    m_window.SetViewer(&m_layouter);
    std::string text;
    // Forty paragraphs are more than a sheet 200 pixels high can hold, which forces a page break.
    for (int line = 0; line < 40; ++line)
        text += "<p>Line " + std::to_string(line) + "</p>";
    const auto report = WriteFile(platform::DataDir() / "Reports", text.c_str());
    m_app.Set(m_app.address, CString::FromUtf8(report.string()));
    std::vector<QImage> sheets;
    int dialogs = 0;
    platform::SetPrintDialogHandler([&](const platform::PrintDialogRequest& request) {
        ++dialogs;
        EXPECT_TRUE(request.flags & platform::PD_RETURNDC);
        platform::PrintDialogAnswer answer;
        answer.result = IDOK;
        answer.printer = std::make_unique<ImagePrinter>(sheets);
        return answer;
    });
    m_layouter.Print();
    // The handler captures local variables by reference, so it is removed before the assertion
    // below can leave the test early.
    platform::SetPrintDialogHandler(nullptr);
    EXPECT_EQ(dialogs, 1);
    ASSERT_GT(sheets.size(), 1u);
    for (const QImage& sheet : sheets)
        EXPECT_LT(CountColor(sheet, sheet.rect(), RGB(255, 255, 255)), 300 * 200);

    // Cancelled, nothing prints.
    sheets.clear();
    m_layouter.Print();
    EXPECT_TRUE(sheets.empty());
}

TEST_F(App_WebBrowserLayouterTest, TheBrowsersBackAndForwardAvailabilityReachTheParameters) {
    m_window.SetViewer(&m_layouter);
    // Each command must change its own parameter: after the back command the forward parameter is
    // still false.
    m_window.OnCommandStateChange(CApp_WebBrowserLayouter::kCommandBack, true);
    EXPECT_TRUE(m_app.Get<bool>(m_app.back));
    EXPECT_FALSE(m_app.Get<bool>(m_app.forward));
    m_window.OnCommandStateChange(CApp_WebBrowserLayouter::kCommandForward, true);
    EXPECT_TRUE(m_app.Get<bool>(m_app.forward));
    // A state change for command 3 must not touch the forward parameter, although it carries
    // false.
    m_window.OnCommandStateChange(3, false);
    EXPECT_TRUE(m_app.Get<bool>(m_app.forward));
    m_window.SetViewer(nullptr);
    EXPECT_EQ(m_layouter.GetBrowser(), nullptr);
}

} // namespace
