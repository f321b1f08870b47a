/*
 * Checks printing against PDF output, so that no real printer is needed: the order of calls in a
 * job and the file it writes, the replaceable handlers for the dialog, the printing window and the
 * printer list, the passing of a set-up between printers, and the Qt window with its Cancel
 * button. A handler stays set after the call that sets it, so the tests that set one put null back
 * at their end; the dialog test begins by relying on no handler being there.
 */
#include "platform/print/Printing.h"
#include "platform/print/Printers.h"
#include "platform/print/QtPrintHandlers.h"
#include "platform/print/QtPrinterContext.h"

#include "platform/dc/DC.h"
#include "platform/testing/QtTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinter>
#include <QPushButton>
#include <fstream>

namespace {

using platform::PrinterContext;
using platform::QtPrinterContext;

class PrintingTest : public platform::testing::WidgetsTest {
protected:
    std::unique_ptr<QtPrinterContext> PdfPrinter(const std::filesystem::path& file) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(file.string()));
        // The resolution is fixed so that the pixel counts in the tests do not depend on a
        // default.
        printer->setResolution(600);
        return std::make_unique<QtPrinterContext>(std::move(printer));
    }
};

TEST_F(PrintingTest, APdfPrinterWritesItsDocumentAndRefusesCallsOutOfOrder) {
    const std::filesystem::path file = Root() / "page.pdf";
    auto printer = PdfPrinter(file);
    EXPECT_EQ(printer->GetDeviceCaps(platform::LOGPIXELSX), 600);
    EXPECT_EQ(printer->GetDeviceCaps(platform::LOGPIXELSY), 600);
    // At 600 dots per inch, 20 cm is 20 / 2.54 * 600, about 4724 pixels, so 4000 leaves room for
    // margins.
    EXPECT_GT(printer->GetDeviceCaps(platform::HORZRES), 4000) << "a page of about 20 cm";
    EXPECT_GT(printer->GetDeviceCaps(platform::VERTRES), printer->GetDeviceCaps(platform::HORZRES));

    // Both calls are refused by the flags alone, and the refusals must leave the context fit for
    // the proper sequence that follows.
    EXPECT_EQ(printer->StartPage(), platform::SP_ERROR) << "no document";
    EXPECT_EQ(printer->EndPage(), platform::SP_ERROR);
    EXPECT_GT(printer->StartDoc(L"Print"), 0);
    EXPECT_GT(printer->StartPage(), 0);
    EXPECT_TRUE(printer->GetDC().IsPrinting());
    printer->GetDC().FillSolidRect(RECT{100, 100, 1100, 1100}, 0x0000FF);
    EXPECT_GT(printer->EndPage(), 0);
    EXPECT_GT(printer->EndDoc(), 0);

    // The file is read after EndDoc, when the document is complete; a PDF file begins with these
    // four bytes.
    std::ifstream written(file, std::ios::binary);
    std::string start(4, '\0');
    written.read(start.data(), 4);
    EXPECT_EQ(start, "%PDF");
}

TEST_F(PrintingTest, TheDialogAnswersCancelWithoutAHandlerAndTheHandlersAnswerOtherwise) {
    platform::PrintDialogRequest request;
    request.flags = platform::PD_NOSELECTION | platform::PD_NOPAGENUMS | platform::PD_RETURNDC;
    EXPECT_EQ(platform::DoPrintDialog(request).result, IDCANCEL);

    std::vector<DWORD> asked;
    // The handler captures the test's locals by reference, so it must be taken off before they go
    // out of scope.
    platform::SetPrintDialogHandler([&](const platform::PrintDialogRequest& shown) {
        asked.push_back(shown.flags);
        platform::PrintDialogAnswer answer;
        answer.result = IDOK;
        answer.names =
            std::make_shared<platform::PrinterNames>(platform::PrinterNames{L"", L"Office", L"lp0"});
        answer.printer = PdfPrinter(Root() / "chosen.pdf");
        return answer;
    });
    const platform::PrintDialogAnswer answer = platform::DoPrintDialog(request);
    platform::SetPrintDialogHandler(nullptr);
    // One entry shows that the handler ran once and got the caller's flags unchanged.
    EXPECT_EQ(asked, std::vector<DWORD>{request.flags});
    EXPECT_EQ(answer.result, IDOK);
    ASSERT_TRUE(answer.names && answer.printer);
    EXPECT_EQ(answer.names->device, L"Office");

    std::vector<std::wstring> events;
    platform::SetPrintingWindowHandler([&](const platform::PrintingWindowRequest& window) {
        events.push_back(L"shown " + window.texts.at(201));
        // Cancelling from inside the handler checks that the request's callback already works
        // while the window is being shown.
        window.cancel();
        return platform::PrintingWindowControls{[&] { events.push_back(L"closed"); },
                                                [&] { events.push_back(L"pumped"); }};
    });
    bool cancelled = false;
    {
        // The inner scope ends the window's life before the events are compared: the constructor
        // gives "shown Job", Pump gives "pumped" and the destructor gives "closed".
        platform::PrintingWindow window({30722, {{201, L"Job"}}, L"", [&] { cancelled = true; }});
        EXPECT_TRUE(cancelled);
        window.Pump();
    }
    platform::SetPrintingWindowHandler(nullptr);
    EXPECT_EQ(events, (std::vector<std::wstring>{L"shown Job", L"pumped", L"closed"}));
}

TEST_F(PrintingTest, ThePrintersSetUpGoesOntoAnotherPrinter) {
    QPrinter chosen;
    chosen.setOutputFormat(QPrinter::PdfFormat);
    chosen.setOutputFileName(QString::fromStdString((Root() / "chosen.pdf").string()));
    chosen.setPageSize(QPageSize(QPageSize::A5));
    chosen.setPageOrientation(QPageLayout::Landscape);
    const platform::PrinterSettings settings = platform::SettingsOfPrinter(chosen);
    // The whole map is compared, so a further setting taken from the printer would fail here too.
    EXPECT_EQ(settings, (platform::PrinterSettings{{L"Orientation", L"Landscape"}, {L"PageSize", L"A5"}}));
    // For a printer that writes a file, the port is the output file's path.
    EXPECT_EQ(platform::NamesOfPrinter(chosen).port, (Root() / "chosen.pdf").wstring());

    QPrinter next;
    next.setOutputFormat(QPrinter::PdfFormat);
    // Null names leave just the settings to apply, so the new printer takes the size and
    // orientation without the first one's file.
    platform::ApplySetup(next, &settings, nullptr);
    EXPECT_EQ(next.pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(next.pageLayout().orientation(), QPageLayout::Landscape);
    platform::ApplySetup(next, nullptr, nullptr);
    EXPECT_EQ(next.pageLayout().pageSize().id(), QPageSize::A5) << "nothing to apply";
}

TEST_F(PrintingTest, APrinterOfTheListPrintsByItsNamesWithItsSetUpAndAnUnknownOneGivesNoContext) {
    // The port holds the output path, and the same entry must be in the list for a context to be
    // made from it.
    const platform::PrinterNames pdf{platform::kPdfDriver, platform::kPdfDriver,
                                     (Root() / "a.pdf").wstring()};
    platform::SetPrinterListHandler([&] { return std::vector<platform::PrinterNames>{pdf}; });
    ASSERT_EQ(platform::EnumPrinters().size(), 1u);

    platform::PrinterNames names;
    platform::PrinterSettings settings;
    // The list's one entry is the default printer, and its settings come back ready to be changed
    // and passed on.
    ASSERT_TRUE(platform::GetDefaultPrinter(names, settings));
    EXPECT_EQ(names.port, pdf.port);
    EXPECT_EQ(settings.at(L"PageSize"), L"A4");
    // A4 less the PDF printer's margins of 3.53 mm: 202.94 x 289.94 mm.
    const std::unique_ptr<PrinterContext> portrait = platform::CreatePrinterContext(names, &settings);
    ASSERT_TRUE(portrait);
    // GetDeviceCaps rounds to the nearest millimetre: 202.94 gives 203, where cutting off the
    // fraction would give 202.
    EXPECT_EQ(portrait->GetDeviceCaps(platform::HORZSIZE), 203);
    EXPECT_EQ(portrait->GetDeviceCaps(platform::VERTSIZE), 290);
    settings[L"Orientation"] = L"Landscape";
    const std::unique_ptr<PrinterContext> landscape = platform::CreatePrinterContext(names, &settings);
    ASSERT_TRUE(landscape);
    EXPECT_EQ(landscape->GetDeviceCaps(platform::HORZSIZE), 290);
    // Turning the page swaps its sides, so the landscape width in pixels must equal the portrait
    // height exactly.
    EXPECT_EQ(landscape->GetDeviceCaps(platform::HORZRES), portrait->GetDeviceCaps(platform::VERTRES));
    // A page has to be started for the file to appear, as the DC on the printer is made by the
    // first StartPage.
    ASSERT_GT(landscape->StartDoc(L"Page"), 0);
    ASSERT_GT(landscape->StartPage(), 0);
    EXPECT_GT(landscape->EndPage(), 0);
    EXPECT_GT(landscape->EndDoc(), 0);
    EXPECT_TRUE(std::filesystem::exists(Root() / "a.pdf"));

    // A file printer writes only the file of its entry; a printer the list does not hold is none.
    EXPECT_FALSE(
        platform::CreatePrinterContext({platform::kPdfDriver, platform::kPdfDriver, L"/tmp/b.pdf"}, nullptr));
    EXPECT_FALSE(platform::CreatePrinterContext({L"", L"Office", L""}, nullptr));
    // With an empty list there is no printer to be the default, so the call must report failure.
    platform::SetPrinterListHandler([] { return std::vector<platform::PrinterNames>{}; });
    EXPECT_FALSE(platform::GetDefaultPrinter(names, settings));
    platform::SetPrinterListHandler(nullptr);
}

TEST_F(PrintingTest, TheQtPrintingWindowShowsTheTextsAndItsCancelButtonCancels) {
    bool cancelled = false;
    const platform::PrintingWindowControls controls = platform::ShowQtPrintingWindow(
        {30722, {{201, L"Job"}, {202, L"Office"}}, L"Title", [&] { cancelled = true; }});
    QPushButton* cancel = nullptr;
    // The window is not returned by the call, so it is looked up by its title among the top-level
    // widgets, and the button by its object name.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowTitle() == "Title")
            cancel = widget->findChild<QPushButton*>("cancel");
    // An assertion rather than an expectation, because the click below would go through a null
    // pointer.
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    controls.pump();
    EXPECT_TRUE(cancelled);
    controls.close();
    // Pump has to remain callable after close, and once both have run no window with the title may
    // be left.
    controls.pump();
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_NE(widget->windowTitle(), "Title");
}

} // namespace
