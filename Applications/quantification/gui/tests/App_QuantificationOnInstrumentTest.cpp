// The operator's road to a histogram on the simulated instrument's main frame: a single scan, the scan
// chosen in the experiment tree, "__QHistogram" opened through the tree of operations, a rectangle, the
// statistics of its pixels, and the report with the picture of the image.

#include "Applications/quantification/gui/App_Quantification_Kinds.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/quantification/gui/App_QuantTabBtn.h"
#include "Applications/quantification/gui/App_QuantView.h"
#include "Applications/quantification/gui/App_QuantView_Report.h"
#include "Applications/quantification/gui/App_QuantView_Viewer.h"
#include "Applications/quantification/gui/App_Quantification_TabWnd.h"
#include "automation/MirellTypeLib.h"
#include "automation/ModelApplication.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_QuantTable.h"
#include "automation/reports/App_ROISet.h"
#include "commands/core/CommandLogic.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/DlgEditROI.h"
#include "dialogs/DlgROIGrid.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "panels/core/StageButton.h"
#include "platform/DialogHook.h"
#include "platform/com/TypeLib.h"
#include "platform/dc/DC.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/gui_queue/WindowMessages.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "roi/core/PSRepParametric.h"
#include "roi/core/PointSet.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "roi/interaction/ROIContextMenu.h"
#include "scanning/testing/SimulatedInstrument.h"
#include "shell/frames/tests/FrameControls.h"
#include "shell/frames/tests/MainFrameOnInstrumentTest.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "viewer/appviewer/tests/PictureDrag.h"
#include "workspace/core/DialogMakers.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;

// Each test builds on the steps here in a fixed order: ScanSingle must come first, because Open
// expects a source to be selected; ShownViewer must come before a drag, because only a painted
// picture has a rectangle to aim at. The helpers report failure through an empty path or a null
// pointer, so each caller asserts on the result before using it.
class QuantificationOnInstrumentTest : public MainFrameOnInstrumentTest {
protected:
    // A single scan, selected in the document tree; its path, empty when the scan made no image.
    CString ScanSingle() {
        // The wait is prepared before the click starts the scan, so that the end of even a very
        // short scan cannot slip in ahead of it.
        app->GetScanner()->PrepareWaitForScanEnd();
        QTest::mouseClick(ToolBarButton(*frame, CFrameMain::kCommandScanSingle), Qt::LeftButton);
        bool finished = false;
        EXPECT_TRUE(DrainUntil([&] {
            // The predicate runs again and again while the queue drains. Once the jobs have
            // reported their end the answer is kept and not asked for again; the loop then goes on
            // only until the scanner has stopped as well.
            finished = finished || app->GetJobs()->WaitForFinished();
            return finished && !app->GetScanner()->IsScanRunning();
        }));
        // Exactly one image in the first experiment counts as success. No experiment, no image or
        // a second image all give the empty path.
        CModelExperiment* experiment = app->GetExperiments()->GetExperiment(0);
        if (!experiment || experiment->GetImageCollection()->GetCount() != 1)
            return CString();
        CNDMultiDimImage* scan = experiment->GetImageCollection()->GetAt(0)->AsMultiDimImage();
        const CString path = CSpezExperimentsAnalyser::MakeImagePath(experiment, scan);
        // Writing the selection parameter takes the place of a click in the document tree. It has
        // to happen before a kind is opened, since the new window is expected to take this path as
        // its source.
        Manager().GetSubjectFullAccess()->SetValue(Manager().GetParamIds().documentTreeSel, path);
        return path;
    }
    // The kind opened through the tree of operations, under "__Quantify".
    template <class Kind> Kind* Open(const wchar_t* treeId) {
        // The leaf is searched from the root by its id, so the test does not depend on where in
        // the tree it sits; a missing id ends in a null result.
        const CApp_Application_Tree::SNode* leaf = Find(Manager().GetTree().GetRoot(), treeId);
        if (!leaf)
            return nullptr;
        // Only the start of the node's path is compared, cut to the length of the expected group,
        // so a leaf at any depth below that group passes.
        EXPECT_EQ(Manager().GetTree().GetNodePath(leaf).Left(CString(L"__Quantify").GetLength()),
                  CString(L"__Quantify"));
        Manager().GetSubjectFullAccess()->SetValue(Manager().GetParamIds().applicationTreeSel,
                                                   Manager().GetTree().GetNodePath(leaf));
        // Setting the selection does not promise a window at once. The queue is drained until the
        // current application is of the wanted kind; if that never happens the expectation fails
        // and the result is null.
        EXPECT_TRUE(DrainUntil([&] { return Current<Kind>() != nullptr; }));
        return Current<Kind>();
    }
    // The viewer view among the window's tabs, its picture laid out; null when its slice is missing.
    static CApp_QuantView_Viewer* ShownViewer(CApp_Application_Quantification& window) {
        // The viewer is recognised by its type and not by its tab position. The first match
        // decides: if it has no window the search stops with null and does not go on to further
        // tabs.
        for (const auto& tab : window.GetTabWindow()->GetTabs())
            if (auto* shown = dynamic_cast<CApp_QuantView_Viewer*>(tab.view.data())) {
                if (!shown->GetViewerWindow())
                    return nullptr;
                // The picture is laid out when the window paints; the slice has a window of its own.
                shown->GetViewerWindow()->grab();
                // The geometry is read only after the grab above has forced a paint. Before that
                // the image rectangle could still be empty, and offsets from its corner would
                // point nowhere.
                const CApp_ViewerGeometry& geometry = shown->GetDecorator()->GetGeometry();
                return geometry.m_window && !IsRectEmpty(geometry.m_imageRect) ? shown : nullptr;
            }
        return nullptr;
    }
    // A drag with the left button over the slice window, by offsets from the picture's corner.
    static void DragOverPicture(CApp_QuantView_Viewer& viewer, QPoint from, QPoint to) {
        ::DragOverPicture(viewer.GetDecorator()->GetGeometry(), from, to);
    }
    // Changes still waiting in the window's change manager are delivered first, so that the
    // description read next is up to date. The description carries only an id, and the object
    // itself is looked up in the manager; call this again after a change instead of keeping an
    // older pointer.
    static CApp_Quantification* QuantificationOf(CApp_Application_Quantification& window) {
        window.GetOwnChangeManager().Update();
        TCApp_ResourceManager<CApp_Quantification>::SResourceDescription described;
        window.GetOwnSubject().GetValueByName(L"QuantificationDescription", described);
        return GetQuantificationManager()->GetObject(described.id);
    }
};

TEST_F(QuantificationOnInstrumentTest, AHistogramOfAScannedRectangleCountsItsPixelsAndReportsWithThePicture) {
    const CString scanPath = ScanSingle();
    ASSERT_FALSE(scanPath.IsEmpty());
    CApp_Quantification_Histogram* opened = Open<CApp_Quantification_Histogram>(L"__QHistogram");
    ASSERT_NE(opened, nullptr);
    CApp_Quantification_Histogram& histogram = *opened;
    EXPECT_TRUE(histogram.isVisible());
    CString source;
    histogram.GetOwnSubject().GetValueByName(L"SourceImage", source);
    EXPECT_EQ(source, scanPath);

    // A rectangle dragged over the viewer's picture with the rectangle tool of the kind.
    CApp_QuantView_Viewer* viewer = ShownViewer(histogram);
    ASSERT_NE(viewer, nullptr);
    // The offsets span 100 by 60 window pixels. How many image pixels that covers depends on the
    // picture's scale, so the count is checked below against the drawn shape and not against 6000.
    DragOverPicture(*viewer, QPoint(40, 30), QPoint(140, 90));
    CApp_Quantification* quantification = QuantificationOf(histogram);
    ASSERT_NE(quantification, nullptr);
    ASSERT_GE(quantification->GetROICount(), 1);
    CLSubject values(true);
    COLORREF colour = 0;
    bool updated = false;
    // There are two entries although a single rectangle was drawn, so this count is not the number
    // of drawn shapes. Other tests here therefore compare it with a count taken beforehand.
    ASSERT_EQ(quantification->GetROICount(), 2);
    ASSERT_TRUE(
        quantification->GetElementData(quantification->FindElementInfo(0, 0), values, colour, updated));
    CString pixels;
    ASSERT_TRUE(values.GetValueByName(L"Pixel Num.", pixels));
    // The pixels of the rectangle as drawn, within one row and one column of its area.
    ASSERT_NE(viewer->GetDecorator()->GetROIContainer(), nullptr);
    CROIs& drawn = *viewer->GetDecorator()->GetROIContainer()->GetROIs();
    const CROI* rectangle = nullptr;
    // The loop leaves the last shape of the container in the pointer, and null when the container
    // is empty, which the assertion after it catches.
    for (const CROI* roi : drawn)
        rectangle = roi;
    ASSERT_NE(rectangle, nullptr);
    SROIRect box;
    rectangle->GetBoundingBox(box);
    // The corners are put in order before the sides are measured, since the checks below need a
    // positive width and height.
    box = box.Ordered();
    // A minimum width keeps the tolerance below meaningful: for a box of 2 by 2 the area and the
    // allowance would both be 4, and a count of zero would pass.
    EXPECT_GT(box.Width(), 50);
    // One extra column adds the height and one extra row adds the width, hence the allowance of
    // their sum. A box of 100 by 60 accepts counts from 5840 to 6160.
    EXPECT_NEAR(std::stod(pixels.ToUtf8()), box.Width() * box.Height(), box.Width() + box.Height())
        << pixels.ToUtf8();

    // "Generate Report": the report is there while its dialog shows, with the image's picture.
    CApp_Quantification_TabWnd& tabs = *histogram.GetTabWindow();
    // The button is found by its command, so the order of the tabs may change without breaking the
    // test.
    CQuantTabBtn* report = nullptr;
    for (const auto& tab : tabs.GetTabs())
        if (tab.button->GetCommand() == CQuantTabBtn::kReportCommand)
            report = tab.button;
    ASSERT_NE(report, nullptr);
    fs::path written;
    std::vector<std::string> files;
    // The handler runs while the report dialog is up, which is the only time the report's files
    // can be looked at. It therefore collects the names for the checks that follow the click; its
    // empty answer ends the dialog.
    auto previous = platform::SetDialogHandler([&](const platform::DialogRequest& request) {
        CString address;
        histogram.GetOwnSubject().GetValueByName(L"WebBrowserAdress", address);
        written = fs::path(address.ToUtf8());
        // Listing a folder that does not exist would throw. Without a report the list stays empty,
        // and the check for the picture fails with a readable message instead.
        if (fs::exists(written))
            for (const auto& entry : fs::directory_iterator(written.parent_path()))
                files.push_back(entry.path().filename().string());
        EXPECT_EQ(request.id, 1202u);
        return platform::DialogAnswer{};
    });
    // The click lands near the left end, clear of the float square at the right, where a click
    // would float a copy of the report instead of opening the dialog.
    QTest::mouseClick(report, Qt::LeftButton, {}, QPoint(10, report->height() / 2));
    // The handler captures local variables by reference, so the earlier one is put back as soon as
    // the click returns; left in place, it could be called after those variables are gone.
    platform::SetDialogHandler(previous);
    EXPECT_EQ(written.filename(), "QuantReport.xml");
    // A reverse search limited to position 0 is a test for a prefix: whatever follows it in the
    // file name, such as a number or an extension, does not matter.
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const std::string& name) {
        return name.rfind("Quant_Image", 0) == 0;
    })) << ::testing::PrintToString(files);
    // Closing the dialog withdraws the report.
    EXPECT_FALSE(fs::exists(written));

    const fs::path folder = QUANT_GUI_ARTIFACT_DIR;
    fs::create_directories(folder);
    // The picture is kept for a person to look at. It is not compared with anything, and a failed
    // save does not fail the test.
    frame->grab().save(QString::fromStdString((folder / "quantification-window-histogram.png").string()));
}

TEST_F(QuantificationOnInstrumentTest, TheReportsTextExportNamesTheExperimentAndTheScanInItsHeader) {
    const CString scanPath = ScanSingle();
    ASSERT_FALSE(scanPath.IsEmpty());
    CApp_Quantification_Histogram* histogram = Open<CApp_Quantification_Histogram>(L"__QHistogram");
    ASSERT_NE(histogram, nullptr);
    CApp_QuantView_Viewer* viewer = ShownViewer(*histogram);
    ASSERT_NE(viewer, nullptr);
    DragOverPicture(*viewer, QPoint(40, 30), QPoint(140, 90));
    ASSERT_NE(QuantificationOf(*histogram), nullptr);

    // "Generate Report", then "Export as" in the report it shows, saved where the operator chooses.
    CQuantTabBtn* reportButton = nullptr;
    CApp_QuantView_Report* report = nullptr;
    for (const auto& tab : histogram->GetTabWindow()->GetTabs())
        if (tab.button->GetCommand() == CQuantTabBtn::kReportCommand) {
            // The button and the view come from the same tab: the first starts the report, the
            // second is searched for its export button once the dialog is up.
            reportButton = tab.button;
            report = dynamic_cast<CApp_QuantView_Report*>(tab.view.data());
        }
    ASSERT_NE(reportButton, nullptr);
    ASSERT_NE(report, nullptr);
    const fs::path file = Root() / "export.txt";
    bool exported = false;
    // The handler is entered twice, one call inside the other. The report dialog comes first, and
    // the click made while answering it raises the request for a file name, which returns here and
    // is answered with the path.
    auto previous = platform::SetDialogHandler([&](const platform::DialogRequest& request) {
        if (request.kind == platform::DialogRequest::Kind::SaveFile)
            return platform::DialogAnswer{IDOK, {}, file.wstring()};
        for (QWidget* child : report->findChildren<QWidget*>()) {
            auto* button = dynamic_cast<CStageButton*>(child);
            // The caption stays empty for children that are not stage buttons, so they cannot
            // match the text compared below.
            CString caption;
            if (button)
                button->GetCaption(caption);
            if (caption == CString(L"Export as") && !exported) {
                // The flag is set before the click because the click re-enters this handler. It
                // also stops a second click if another dialog request arrives.
                exported = true;
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
        return platform::DialogAnswer{};
    });
    QTest::mouseClick(reportButton, Qt::LeftButton, {}, QPoint(10, reportButton->height() / 2));
    platform::SetDialogHandler(previous);
    ASSERT_TRUE(exported);

    // Opened in binary mode so that the carriage returns reach the comparison; text mode may turn
    // each "\r\n" into "\n" and the searches below would fail.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The header is all that comes before the data section. If the marker is missing, the search
    // yields npos and the whole text is taken.
    const std::string header = text.str().substr(0, text.str().find("[Data]"));
    CModelExperiment* experiment = app->GetExperiments()->GetExperiment(0);
    ASSERT_NE(experiment, nullptr);
    // No null check is needed for the image: ScanSingle returns a path only when the collection
    // holds exactly one.
    const CNDAImage* scan = experiment->GetImageCollection()->GetAt(0);
    // With an empty name the search would be satisfied by a bare "Experiment=" line, so both names
    // must hold some text before they are looked for.
    ASSERT_FALSE(experiment->GetName().IsEmpty());
    ASSERT_FALSE(scan->GetName().IsEmpty());
    // The line end belongs to the searched text, so a longer value is not accepted: "Scan 1" is
    // not found in a line that ends in "Scan 12".
    EXPECT_NE(header.find("Experiment=" + experiment->GetName().ToUtf8() + "\r\n"), std::string::npos)
        << header;
    EXPECT_NE(header.find("Image=" + scan->GetName().ToUtf8() + "\r\n"), std::string::npos) << header;

    // The header as the operator reads the file.
    QPlainTextEdit shown(QString::fromUtf8(header).remove('\r'));
    shown.resize(520, 200);
    const fs::path folder = QUANT_GUI_ARTIFACT_DIR;
    fs::create_directories(folder);
    shown.grab().save(QString::fromStdString((folder / "quantification-text-export-header.png").string()));
}

TEST_F(QuantificationOnInstrumentTest, AProfileIsDrawnAsALineOverTheScanAndMeasuredAlongIt) {
    ASSERT_FALSE(ScanSingle().IsEmpty());
    CApp_Quantification_Profile* profile = Open<CApp_Quantification_Profile>(L"__QProfile");
    ASSERT_NE(profile, nullptr);
    CApp_QuantView_Viewer* viewer = ShownViewer(*profile);
    ASSERT_NE(viewer, nullptr);
    // The profile draws lines unless the operator picks another tool.
    EXPECT_EQ(viewer->GetDecorator()->GetShapeMode(), CApp_ViewerDecorator_ROI::eLine);
    CApp_Quantification* quantification = QuantificationOf(*profile);
    ASSERT_NE(quantification, nullptr);
    // The count before the drag is the baseline, since a quantification may hold entries that are
    // not drawn shapes.
    const int32_t before = quantification->GetROICount();

    DragOverPicture(*viewer, QPoint(20, 30), QPoint(220, 130));
    ASSERT_NE(viewer->GetDecorator()->GetROIContainer(), nullptr);
    const CROIs& drawn = *viewer->GetDecorator()->GetROIContainer()->GetROIs();
    // This has to be an assertion that stops the test, because the first element is dereferenced
    // straight after it.
    ASSERT_EQ(drawn.GetCount(), 1);
    const CROI& line = **drawn.begin();
    // The cast fails for any other parametric shape, so this shows that the drag was stored as a
    // line and not just as some region.
    EXPECT_NE(dynamic_cast<const CPSRepLine*>(line.GetPointSet()->GetParametric(0)), nullptr);
    // The quantification is fetched anew, which also delivers the changes left by the drag before
    // its entries are counted.
    quantification = QuantificationOf(*profile);
    ASSERT_NE(quantification, nullptr);
    EXPECT_EQ(quantification->GetROICount(), before + 1) << "the line is measured";

    const fs::path folder = QUANT_GUI_ARTIFACT_DIR;
    fs::create_directories(folder);
    frame->grab().save(QString::fromStdString((folder / "quantification-profile-line.png").string()));
}

TEST_F(QuantificationOnInstrumentTest, TheMenuOfADrawnRectangleShowsItsPropertiesAndLaysAGridOverIt) {
    ASSERT_FALSE(ScanSingle().IsEmpty());
    CApp_Quantification_Histogram* histogram = Open<CApp_Quantification_Histogram>(L"__QHistogram");
    ASSERT_NE(histogram, nullptr);
    CApp_QuantView_Viewer* viewer = ShownViewer(*histogram);
    ASSERT_NE(viewer, nullptr);
    DragOverPicture(*viewer, QPoint(40, 30), QPoint(140, 90));
    ASSERT_NE(viewer->GetDecorator()->GetROIContainer(), nullptr);
    CROIs& drawn = *viewer->GetDecorator()->GetROIContainer()->GetROIs();
    ASSERT_EQ(drawn.GetCount(), 1);
    CROI& rectangle = **drawn.begin();
    // Size and count are copied now, before the menu can alter the rectangle, and serve as the
    // reference for the checks at the end.
    const SROIPoint size = rectangle.GetRealWorldSize();
    const int32_t measured = QuantificationOf(*histogram)->GetROICount();

    // The menu's entries run the program's own dialogs, as the operator confirms them.
    RegisterDialogMakers();
    using Driver = platform::testing::DialogDriver;
    Driver driver;
    // These are the answers to the popup menus, used up from the front: the first menu picks the
    // properties, the second the grid.
    std::vector<UINT> commands{roi_menu::kProperties, roi_menu::kInsertGrid};
    // Popup menus are answered from the list above, while other requests open the program's own
    // dialog, which the driver then works through with the steps queued below.
    driver.SetFallback([&](const platform::DialogRequest& request) {
        if (request.kind != platform::DialogRequest::Kind::PopupMenu)
            return CDialogMakers::RunModal(request,
                                           [&driver](QDialog& dialog) { return driver.Run(dialog); });
        // Once the list is used up the answer stays empty, so an unexpected further menu gets no
        // command from here.
        platform::DialogAnswer answer;
        if (!commands.empty()) {
            answer.command = commands.front();
            commands.erase(commands.begin());
        }
        return answer;
    });
    const fs::path folder = QUANT_GUI_ARTIFACT_DIR;
    // The steps are queued before any click, in the same order as the menu commands; swapping one
    // pair without the other would run the wrong step in a dialog.
    driver.Next([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "ROI Properties");
        // Only the name is changed. The size fields are confirmed untouched, which lets the later
        // check show that a pass through the dialog does not round them.
        Driver::Type(dialog, CDlgEditROI::kItemName, "Nucleus");
        Driver::Screenshot(dialog, folder, QStringLiteral("quantification-roi-properties.png"));
        Driver::Click(dialog, IDOK);
    });
    driver.Next([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "ROI Grid");
        EXPECT_NE(Driver::Text(dialog, CDlgROIGrid::kItemVerticalCount), "0");
        Driver::Screenshot(dialog, folder, QStringLiteral("quantification-roi-grid.png"));
        Driver::Click(dialog, IDOK);
    });
    // A right click on the rectangle's upper edge selects it and opens the menu.
    CApp_ViewerWnd& window = *viewer->GetDecorator()->GetGeometry().m_window;
    const RECT image = viewer->GetDecorator()->GetGeometry().m_imageRect;
    // The rectangle spans x from 40 to 140 and y from 30 to 90, so the offset (90, 30) is the
    // middle of its upper edge.
    const QPoint onEdge = QPoint(int(image.left), int(image.top)) + QPoint(90, 30);
    // One round for each menu command. The dialogs run inside the click, so nothing has to be
    // waited for between the rounds.
    for (int click = 0; click < 2; ++click) {
        QTest::mousePress(&window, Qt::RightButton, {}, onEdge);
        QTest::mouseRelease(&window, Qt::RightButton, {}, onEdge);
    }
    EXPECT_TRUE(commands.empty());
    std::vector<UINT> dialogs;
    // The recorded requests include the popup menus as well, so these are filtered out before the
    // order of the dialogs is compared.
    for (const platform::DialogRequest& request : driver.Asked())
        if (request.kind == platform::DialogRequest::Kind::Dialog)
            dialogs.push_back(request.id);
    EXPECT_EQ(dialogs, (std::vector<UINT>{CDlgEditROI::kId, CDlgROIGrid::kId}));
    // The reference was taken before the dialogs, so the edit is expected on the drawn object
    // itself and not on a replacement.
    EXPECT_EQ(rectangle.GetName(), CString(L"Nucleus"));
    // Confirmed as shown, the rectangle keeps its size to the nanometre.
    EXPECT_NEAR(rectangle.GetRealWorldSize().x, size.x, 1e-9);
    EXPECT_NEAR(rectangle.GetRealWorldSize().y, size.y, 1e-9);
    ASSERT_EQ(drawn.GetCount(), 2);
    // The grid is a single region made of many contours, added after the rectangle. That is why
    // the measured count below rises by one and not by the number of cells.
    EXPECT_GT((*std::next(drawn.begin()))->GetContourCount(), 1);
    // The measurement of the grid may arrive later than the dialog closes, so the quantification
    // is looked up afresh on each pass until the count fits.
    EXPECT_TRUE(DrainUntil([&] {
        CApp_Quantification* quantification = QuantificationOf(*histogram);
        return quantification && quantification->GetROICount() == measured + 1;
    })) << "the grid is measured as well";
    fs::create_directories(folder);
    frame->grab().save(QString::fromStdString((folder / "quantification-roi-grid-drawn.png").string()));
}

} // namespace
