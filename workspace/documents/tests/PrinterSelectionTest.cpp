/*
 * Drives the printer selection dialog on a made-up printer list and compares what it shows with
 * what it writes into the print object. A test fills m_printers, makes a picture and hands it to
 * Run with a step; Run opens the dialog modally and the driver carries out the step inside it.
 * Entries reach the object while the dialog is still open, so a step can check both sides at once.
 * The object counts in whole tenths of a millimetre, the boxes show millimetres with one decimal.
 * The dialog outlives Run, so its printer and settings can be read afterwards.
 */
#include "workspace/documents/PrinterSelection.h"

#include "foundation/gui/ControlId.h"
#include "platform/dc/DC.h"
#include "platform/print/Printers.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/QtTestApp.h"
#include "render3d/core/PrintItem.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

using platform::testing::DialogDriver;
using Dialog = CPrinterSelection;

// A picture of a given pixel size, drawn red.
class CRedObject : public CMirellPrintObject {
public:
    // The size is in pixels. The print size follows from it at 72 dots per inch, so 1000 pixels
    // start as 1000 x 254 / 72 = 3528 tenths of a millimetre.
    CRedObject(int32_t width, int32_t height) { SetImageSize(width, height); }
    bool Draw(CDC& dc, const RECT& rect) override {
        // The colour value keeps red in its lowest byte, so this is full red, which the preview
        // test looks for in the grabbed pixels.
        dc.FillSolidRect(rect, 0x0000FF);
        return true;
    }
};

// The dialog on a PDF printer of A4 paper, whose printable area is 203 x 290 mm.
class PrinterSelectionTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        m_pdf = {platform::kPdfDriver, platform::kPdfDriver, (Root() / "page.pdf").wstring()};
        // The handler reads m_printers when it is called, so a test has to fill the list before
        // Run. The earlier handler is kept for TearDown, because this one captures the fixture and
        // must not outlive it.
        m_previousList = platform::SetPrinterListHandler([this] { return m_printers; });
    }
    void TearDown() override {
        platform::SetPrinterListHandler(m_previousList);
        // A test's handler may capture locals of the test body, which are gone by now, so it is
        // dropped here whether or not the test set one.
        platform::SetPrintDialogHandler(nullptr);
        WidgetsTest::TearDown();
    }

    // Runs the dialog on the object; the step drives it while it is open.
    int Run(CMirellPrintObject& object, const std::function<void(Dialog&)>& step) {
        // A further Run in the same test replaces the dialog of the one before.
        m_dialog = std::make_unique<Dialog>();
        m_dialog->SetPrintObject(&object);
        // The step has to be queued before DoModal, which does not return until the dialog closes.
        // It can be captured by reference for the same reason. The cast relies on the dialog made
        // above being the next one to open.
        m_driver.Next([&step](QDialog& dialog) { step(static_cast<Dialog&>(dialog)); });
        return m_dialog->DoModal();
    }

    // Types into the box and leaves it, as a user tabbing on would.
    static void Enter(Dialog& dialog, UINT id, const QString& text) {
        DialogDriver::Type(dialog, id, text);
        QFocusEvent left(QEvent::FocusOut);
        // The dialog takes the text when the box loses the focus, so typing alone is not enough.
        // The event is delivered before sendEvent returns, and the checks that follow already see
        // the result.
        QCoreApplication::sendEvent(GetDlgItem(dialog, id), &left);
    }
    static QString Shown(Dialog& dialog, UINT id) { return DialogDriver::Text(dialog, id); }
    static bool Enabled(Dialog& dialog, UINT id) { return GetDlgItem(dialog, id)->isEnabled(); }

    platform::PrinterNames m_pdf;
    std::vector<platform::PrinterNames> m_printers;
    platform::PrinterListHandler m_previousList;
    DialogDriver m_driver;
    std::unique_ptr<Dialog> m_dialog;
};

TEST_F(PrinterSelectionTest, ItOpensOnTheDefaultPrinterAndCutsTheImageToThePage) {
    m_printers = {m_pdf};
    CRedObject object(2048, 2048); // 7225 tenths of a millimetre at 72 dots per inch
    const int result = Run(object, [](Dialog& dialog) {
        // The page's 2030 x 2900 tenths are less than the picture's 7225 x 7225, so both image
        // sides are cut to the page, which leaves no room for an offset.
        EXPECT_EQ(Shown(dialog, Dialog::kItemPageWidth), "203.0 mm");
        EXPECT_EQ(Shown(dialog, Dialog::kItemPageHeight), "290.0 mm");
        EXPECT_EQ(Shown(dialog, Dialog::kItemDevice), "PDF");
        EXPECT_EQ(Shown(dialog, Dialog::kItemForm), "A4");
        EXPECT_EQ(Shown(dialog, Dialog::kItemImageWidth), "203.0 mm");
        EXPECT_EQ(Shown(dialog, Dialog::kItemImageHeight), "290.0 mm");
        EXPECT_EQ(Shown(dialog, Dialog::kItemOffsetX), "0.0 mm");
        EXPECT_FALSE(Enabled(dialog, Dialog::kItemBackgroundColor)) << "no image window";
        // A portrait page previews as high as the inset frame and narrower, centred in it.
        const QRect frame = GetDlgItem(dialog, Dialog::kItemPreviewFrame)->geometry();
        const RECT preview = dialog.GetPreviewRect();
        // In a frame 330 pixels high, for example, the preview is 290 high and 2030 x 290 / 2900 =
        // 203 wide.
        EXPECT_EQ(preview.bottom - preview.top, frame.height() - 40);
        EXPECT_EQ(preview.right - preview.left, 2030 * (frame.height() - 40) / 2900);
        // Halving whole pixels can put the two centres one apart.
        EXPECT_LE(std::abs((preview.left + preview.right) / 2 - frame.center().x()), 1);
    });
    // The step closes nothing itself, and the dialog then ends as cancelled. The cut made on
    // opening is already in the object, and Cancel does not take it back.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(object.GetPrintWidth(), 2030) << "kept after Cancel";
    EXPECT_EQ(object.GetPrintHeight(), 2900);
    ASSERT_TRUE(m_dialog->GetDeviceNames() && m_dialog->GetDeviceMode());
    EXPECT_EQ(m_dialog->GetDeviceNames()->port, m_pdf.port);
}

TEST_F(PrinterSelectionTest, EntriesAreTakenInTenthsOfAMillimetreAndKeptOnThePage) {
    m_printers = {m_pdf};
    CRedObject object(1000, 500);
    Run(object, [&object](Dialog& dialog) {
        // 12.34 mm are 123.4 tenths; the object keeps 123, and the box is rewritten from that as
        // 12.3.
        Enter(dialog, Dialog::kItemImageWidth, "12.34");
        EXPECT_EQ(object.GetPrintWidth(), 123);
        EXPECT_EQ(Shown(dialog, Dialog::kItemImageWidth), "12.3 mm");

        Enter(dialog, Dialog::kItemImageWidth, "100");
        // The image is 1000 wide on a page of 2030, so the offset can be 2030 - 1000 = 1030 at
        // most, and the 1500 asked for are held there.
        Enter(dialog, Dialog::kItemOffsetX, "150");
        EXPECT_EQ(object.GetOffsetX(), 1030) << "the image ends at the page's edge";
        EXPECT_EQ(Shown(dialog, Dialog::kItemOffsetX), "103.0 mm");

        // Nothing can be printed at a size of nothing: such entries leave the size as it was.
        for (const char* refused : {"0", "-5", "wide"}) {
            // The width is still the 1000 entered above, and the refused text in the box gives way
            // to it.
            Enter(dialog, Dialog::kItemImageWidth, refused);
            EXPECT_EQ(object.GetPrintWidth(), 1000) << refused;
            EXPECT_EQ(Shown(dialog, Dialog::kItemImageWidth), "100.0 mm") << refused;
        }
    });
}

TEST_F(PrinterSelectionTest, WithTheAspectRatioTheOtherSideFollowsOrLimits) {
    m_printers = {m_pdf};
    struct Case {
        int32_t pixelWidth, pixelHeight;
        int32_t resolution, printWidth, printHeight;
    };
    // 2030 wide at 1000 pixels is 125 dots per inch, and the height follows; at 500 pixels 63, which
    // would make 1000 rows 403.2 mm high, so the page's height limits at 1000 x 254 / 2900 = 87.
    for (const Case& c : {Case{1000, 800, 125, 2032, 1626}, Case{500, 1000, 87, 1460, 2920}}) {
        CRedObject object(c.pixelWidth, c.pixelHeight);
        Run(object, [&object, &c](Dialog& dialog) {
            DialogDriver::Click(dialog, Dialog::kItemAspectRatio);
            // 300 mm are more than the page holds, so the width is first cut to 2030, and the
            // resolution is worked out from that.
            Enter(dialog, Dialog::kItemImageWidth, "300");
            EXPECT_EQ(object.GetResolutionX(), c.resolution);
            EXPECT_EQ(object.GetResolutionY(), c.resolution);
            // The size is worked back from the whole number of dots per inch and can miss the page
            // by a little: 1000 x 254 / 125 = 2032 and 800 x 254 / 125 = 1626, or at 87 dots 500 x
            // 254 / 87 = 1460 and 1000 x 254 / 87 = 2920.
            EXPECT_EQ(object.GetPrintWidth(), c.printWidth);
            EXPECT_EQ(object.GetPrintHeight(), c.printHeight);
            EXPECT_EQ(Shown(dialog, Dialog::kItemImageHeight),
                      QString::number(c.printHeight * 0.1, 'f', 1) + " mm");
        });
    }
    // Without it only the width changes.
    CRedObject object(1000, 800);
    // The height as the dialog has it after opening: 800 pixels are 2822 tenths, which the page
    // holds, and a greater height would be cut to 2900.
    const int32_t height = object.GetPrintHeight() > 2900 ? 2900 : object.GetPrintHeight();
    Run(object, [&object, height](Dialog& dialog) {
        Enter(dialog, Dialog::kItemImageWidth, "300");
        EXPECT_EQ(object.GetPrintWidth(), 2030);
        EXPECT_EQ(object.GetPrintHeight(), height);
    });
}

TEST_F(PrinterSelectionTest, FitToPageWithTheAspectRatioFillsOneSideAndDisablesTheImageBoxes) {
    m_printers = {m_pdf};
    CRedObject object(1000, 500);
    const int result = Run(object, [&object](Dialog& dialog) {
        DialogDriver::Click(dialog, Dialog::kItemAspectRatio);
        DialogDriver::Click(dialog, Dialog::kItemFitToPage);
        // 1000 pixels on 2030 tenths give 125 dots per inch and so a width of 2032, hence the
        // tolerance of 2. The height becomes 500 x 254 / 125 = 1016, well short of the page.
        EXPECT_NEAR(object.GetPrintWidth(), 2030, 2) << "at a whole number of dots per inch";
        EXPECT_LT(object.GetPrintHeight(), 2900);
        EXPECT_EQ(object.GetResolutionX(), object.GetResolutionY());
        EXPECT_EQ(object.GetOffset().x, 0);
        EXPECT_EQ(object.GetOffset().y, 0);
        for (const UINT id :
             {Dialog::kItemImageWidth, Dialog::kItemImageHeight, Dialog::kItemOffsetX, Dialog::kItemOffsetY})
            EXPECT_FALSE(Enabled(dialog, id)) << id;

        DialogDriver::Click(dialog, Dialog::kItemCenter);
        // With a height of 1016 this is (2900 - 1016) / 2 = 942, shown as 94.2 mm.
        EXPECT_EQ(object.GetOffsetY(), (2900 - object.GetPrintHeight()) / 2);
        EXPECT_EQ(Shown(dialog, Dialog::kItemOffsetY),
                  QString::number(object.GetOffsetY() * 0.1, 'f', 1) + " mm");
        // Unchecking the fit with the centring kept frees the sizes only.
        DialogDriver::Click(dialog, Dialog::kItemFitToPage);
        EXPECT_TRUE(Enabled(dialog, Dialog::kItemImageWidth));
        EXPECT_TRUE(Enabled(dialog, Dialog::kItemImageHeight));
        EXPECT_FALSE(Enabled(dialog, Dialog::kItemOffsetX));
        EXPECT_FALSE(Enabled(dialog, Dialog::kItemOffsetY));
        // Unlike the steps that leave the dialog open, this one ends it with a result of its own.
        DialogDriver::Click(dialog, Dialog::kItemPrint);
    });
    EXPECT_EQ(result, Dialog::kResultPrint);
}

TEST_F(PrinterSelectionTest, ThePreviewDrawsThePictureWhereThePageHoldsIt) {
    m_printers = {m_pdf};
    CRedObject object(1000, 1000);
    Run(object, [&object](Dialog& dialog) {
        // The sizes come before the offset, because the offset is limited to the page less the
        // image width. On opening the image is as wide as the page, and an offset entered then
        // would be held at 0.
        Enter(dialog, Dialog::kItemImageWidth, "101.5");
        Enter(dialog, Dialog::kItemImageHeight, "145");
        Enter(dialog, Dialog::kItemOffsetX, "101.5");
        const QImage shown = dialog.grab().toImage();
        const RECT page = dialog.GetPreviewRect();
        // This rectangle is in preview pixels counted from the page's corner, so the page's own
        // position is added below to reach a point in the grabbed dialog.
        const RECT image = object.GetOutputRect();
        // The picture lies in the right half of the page, left of it the page is white.
        const QPoint inside(page.left + (image.left + image.right) / 2,
                            page.top + (image.top + image.bottom) / 2);
        const QPoint beside(page.left + image.left / 2, page.top + (image.top + image.bottom) / 2);
        // The grab keeps the colours only as closely as the screen's depth does.
        EXPECT_GT(shown.pixelColor(inside).red(), 240);
        EXPECT_LT(shown.pixelColor(inside).green(), 16);
        EXPECT_GT(shown.pixelColor(beside).green(), 240);
        EXPECT_GT(shown.pixelColor(beside).blue(), 240);
        // The offset of 1015 is half of the page's 2030, so the image starts in the middle of the
        // preview, give or take a pixel of rounding.
        EXPECT_NEAR(image.left, (page.right - page.left) / 2, 1);
        DialogDriver::Screenshot(dialog, WORKSPACE_DOCUMENTS_ARTIFACT_DIR, "printer-selection-preview.png");
    });
}

TEST_F(PrinterSelectionTest, ThePrinterSetUpChangesThePageAndACancelledOneKeepsThePrinter) {
    m_printers = {m_pdf};
    std::vector<DWORD> asked;
    platform::PrintDialogAnswer next;
    platform::SetPrintDialogHandler([&](const platform::PrintDialogRequest& request) {
        asked.push_back(request.flags);
        EXPECT_EQ(request.names->port, m_pdf.port);
        // The answer is moved out, so it has to be filled again before the next click. The first
        // click gets it as constructed, which counts as cancelled.
        return std::move(next);
    });
    CRedObject object(1000, 500);
    Run(object, [&](Dialog& dialog) {
        DialogDriver::Click(dialog, Dialog::kItemPrinterSetup);
        EXPECT_EQ(dialog.GetPageWidth(), 2030) << "cancelled";
        ASSERT_TRUE(dialog.GetDeviceNames());

        Enter(dialog, Dialog::kItemOffsetX, "20");
        next.result = IDOK;
        next.names = std::make_shared<platform::PrinterNames>(m_pdf);
        next.settings = std::make_shared<platform::PrinterSettings>(
            platform::PrinterSettings{{L"PageSize", L"A5"}, {L"Orientation", L"Landscape"}});
        DialogDriver::Click(dialog, Dialog::kItemPrinterSetup);
        // A5 across: 210 x 148 mm less the margins.
        EXPECT_EQ(dialog.GetPageWidth(), 2030);
        // The margins take 70 tenths from either side: 2100 - 70 = 2030 and 1480 - 70 = 1410. A5
        // across is as wide as A4 upright, so the height and the form tell the two papers apart,
        // not the width.
        EXPECT_EQ(dialog.GetPageHeight(), 1410);
        EXPECT_EQ(Shown(dialog, Dialog::kItemPageHeight), "141.0 mm");
        EXPECT_EQ(Shown(dialog, Dialog::kItemForm), "A5");
        EXPECT_EQ(object.GetOffsetX(), 0) << "a new paper starts at its corner";
        const QRect frame = GetDlgItem(dialog, Dialog::kItemPreviewFrame)->geometry();
        const RECT preview = dialog.GetPreviewRect();
        EXPECT_EQ(preview.right - preview.left, frame.width() - 30) << "a landscape page previews as wide";
    });
    EXPECT_EQ(asked, (std::vector<DWORD>{platform::PD_PRINTSETUP, platform::PD_PRINTSETUP}));
    // The settings from the accepted answer stay readable after the dialog has closed.
    EXPECT_EQ(m_dialog->GetDeviceMode()->at(L"PageSize"), L"A5");
}

TEST_F(PrinterSelectionTest, APrinterThatGivesNoPageLeavesTheDialogWithoutAPreviewAndTheImageAsItWas) {
    m_printers.clear();
    CRedObject object(1000, 500);
    const int32_t width = object.GetPrintWidth();
    Run(object, [&](Dialog& dialog) {
        // Without a printer the page is 0 x 0, and there is no shape from which to make a preview.
        EXPECT_TRUE(IsRectEmpty(dialog.GetPreviewRect()));
        EXPECT_EQ(Shown(dialog, Dialog::kItemPageWidth), "0.0 mm");
        // These are the actions that measure the image against the page. With a page of nothing
        // they must leave the width alone, even for an entry of 50 mm that a real page would hold,
        // and painting has to cope with the empty preview.
        DialogDriver::Click(dialog, Dialog::kItemAspectRatio);
        Enter(dialog, Dialog::kItemImageWidth, "50");
        DialogDriver::Click(dialog, Dialog::kItemFitToPage);
        dialog.grab();
    });
    EXPECT_EQ(object.GetPrintWidth(), width);
}

} // namespace
