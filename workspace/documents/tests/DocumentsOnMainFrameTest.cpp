// The experiment overview and the print set-up on the simulated instrument's main frame: after a scan
// the tree in the docking bar shows the new experiment and marks its image, its menu commands act on
// the workspace, and the print preview opens the printer selection on the image window.

#include "shell/frames/tests/MainFrameOnInstrumentTest.h"

#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/windows/ModelImageViewer.h"
#include "foundation/gui/ControlId.h"
#include "platform/print/Printers.h"
#include "platform/testing/DialogDriver.h"
#include "render3d/core/PrintItem.h"
#include "shell/frames/tests/FrameControls.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DockDescriptors.h"
#include "workspace/core/DockingBars.h"
#include "workspace/documents/DocumentTreeCtrl.h"
#include "workspace/documents/PrinterSelection.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::testing::DialogDriver;

class DocumentsOnMainFrameTest : public MainFrameOnInstrumentTest {
protected:
    void SetUp() override {
        // As the program does at start-up: the experiment overview shows the document tree.
        CDescriptorDockTab::SetTreeMaker([](QWidget* parent) {
            auto* tree = new CDocumentTreeCtrl;
            tree->Create(parent, QRect(), CDockBarWnd::kTreeId);
            return tree;
        });
        MainFrameOnInstrumentTest::SetUp();
    }
    void TearDown() override {
        MainFrameOnInstrumentTest::TearDown();
        CDescriptorDockTab::SetTreeMaker({});
        platform::SetPrinterListHandler({});
    }

    // One scan from the tool bar, into a new experiment.
    void Scan() {
        app->GetScanner()->PrepareWaitForScanEnd();
        QTest::mouseClick(ToolBarButton(*frame, CFrameMain::kCommandScanSingle), Qt::LeftButton);
        bool finished = false;
        ASSERT_TRUE(DrainUntil([&] {
            finished = finished || app->GetJobs()->WaitForFinished();
            return finished && !app->GetScanner()->IsScanRunning();
        }));
        ASSERT_NE(app->GetExperiments()->GetExperiment(0), nullptr);
    }
    CDocumentTreeCtrl* Tree() const { return frame->findChild<CDocumentTreeCtrl*>(); }
    CString Published(uint32_t id) const {
        CString value;
        Manager().GetSubject().GetValue(id, value);
        return value;
    }
};

TEST_F(DocumentsOnMainFrameTest, AfterAScanTheTreeMarksTheScannedImageAndItsMenusActOnTheWorkspace) {
    Scan();
    CDocumentTreeCtrl* tree = Tree();
    ASSERT_NE(tree, nullptr);
    CModelExperiment* experiment = app->GetExperiments()->GetExperiment(0);
    ASSERT_TRUE(DrainUntil([&] {
        QTreeWidgetItem* item = tree->FindExperimentItem(experiment);
        return item && item->childCount() == 1 && tree->GetActiveImageItem() == item->child(0);
    }));
    QTreeWidgetItem* image = tree->GetActiveImageItem();
    EXPECT_GE(CDocumentTreeCtrl::IconOf(image), 12) << "marked as the active image";
    EXPECT_EQ(Published(Manager().GetParamIds().documentTreeSel),
              experiment->GetPathName() + L"/" + CDocumentTreeCtrl::DataOf<CNDAImage>(image)->GetName());
    DialogDriver::Screenshot(*frame, WORKSPACE_DOCUMENTS_ARTIFACT_DIR, "document-tree-on-instrument.png");
    // The tree keeps its selection in the manager against another writer.
    const CString marked = Published(Manager().GetParamIds().documentTreeSel);
    Manager().GetSubjectFullAccess()->SetValue(Manager().GetParamIds().documentTreeSel, CString(L"Other/x"));
    EXPECT_EQ(Published(Manager().GetParamIds().documentTreeSel), marked);

    // "Browse Images" starts the experiment browser.
    EXPECT_TRUE(tree->OnCommand(CDocumentTreeCtrl::kCommandBrowseImages));
    const CString browser = Manager().GetTree().GetExperimentBrowserPath();
    EXPECT_FALSE(browser.IsEmpty());
    EXPECT_EQ(Published(Manager().GetParamIds().applicationTreeSel), browser);
    EXPECT_EQ(Published(Manager().GetParamIds().globalApplicationTree), browser);

    // "New Window" opens a second window on the experiment that shows the image.
    auto* shown = dynamic_cast<CModelImageViewer*>(app->GetActiveView());
    ASSERT_NE(shown, nullptr);
    tree->setCurrentItem(image);
    EXPECT_TRUE(tree->OnCommand(CDocumentTreeCtrl::kCommandNewWindow));
    EXPECT_EQ(experiment->GetWindows()->GetChildCount(), 2);

    // "Hide" takes the experiment overview away.
    CDescriptorDocumentTreeView* overview = CDescriptorSurface::Get()->FindDocumentTreeDescriptor();
    ASSERT_NE(overview, nullptr);
    EXPECT_TRUE(tree->OnCommand(CDocumentTreeCtrl::kCommandHide));
    EXPECT_FALSE(overview->IsVisible());
    ASSERT_NE(overview->GetFrame(), nullptr);
    EXPECT_FALSE(overview->GetFrame()->isVisible());
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(DocumentsOnMainFrameTest, ThePrintPreviewAfterAScanSetsUpThePrintOfTheImageWindow) {
    const platform::PrinterNames pdf{platform::kPdfDriver, platform::kPdfDriver,
                                     (Root() / "scan.pdf").wstring()};
    platform::SetPrinterListHandler([pdf] { return std::vector<platform::PrinterNames>{pdf}; });
    Scan();
    auto* viewer = dynamic_cast<CModelImageViewer*>(app->GetActiveView());
    ASSERT_NE(viewer, nullptr);
    // The panes as the image window lays them out on a screen.
    viewer->SetViewRect(RECT{0, 0, 512, 512});
    viewer->GetContext().SetPaneCount(1);
    viewer->GetContext().GetPane(0).SetRect(RECT{0, 0, 512, 512});
    ASSERT_NE(viewer->GetPrintObject(), nullptr);
    const CMirellPrintObject& object = viewer->GetPrintObject()->GetPrintObject();

    DialogDriver driver;
    // The colour chooser picks green for the printed background.
    driver.SetFallback([](const platform::DialogRequest& request) {
        platform::DialogAnswer answer;
        if (request.kind == platform::DialogRequest::Kind::Colour) {
            answer.result = IDOK;
            answer.colour = 0x00FF00;
        }
        return answer;
    });
    driver.Next([](QDialog& dialog) {
        EXPECT_EQ(DialogDriver::Text(dialog, CPrinterSelection::kItemDevice), "PDF");
        EXPECT_EQ(DialogDriver::Text(dialog, CPrinterSelection::kItemPageWidth), "203.0 mm");
        ASSERT_TRUE(GetDlgItem(dialog, CPrinterSelection::kItemBackgroundColor)->isEnabled());
        DialogDriver::Click(dialog, CPrinterSelection::kItemBackgroundColor);
        DialogDriver::Click(dialog, CPrinterSelection::kItemCenter);
        DialogDriver::Screenshot(dialog, WORKSPACE_DOCUMENTS_ARTIFACT_DIR, "printer-selection.png");
        DialogDriver::Click(dialog, IDOK);
    });
    frame->OnCommand(CFrameMain::kCommandPrintPreview);
    ASSERT_EQ(driver.Asked().size(), 2u) << "the selection and its colour chooser";
    EXPECT_EQ(driver.Asked()[0].id, CPrinterSelection::kId);
    EXPECT_EQ(viewer->GetState().GetForegroundColor(), COLORREF(0x00FF00));
    // Centred on the page, which stays with the window's print object.
    EXPECT_EQ(object.GetOffsetX(), (2030 - object.GetPrintWidth()) / 2);
    EXPECT_TRUE(boxes.Shown().empty());
}

} // namespace
