/*
 * Runs whole print jobs of CModelPrinter without a real printer, window or user. The fixture
 * installs handlers for the print dialog and the printing window, and the dialog's answer brings
 * the printer along. Printer, print object and window append to one shared list of strings, so
 * comparing that list checks the order of steps across them, including how a job ends after a
 * cancel or a refused page. The last test puts a Qt PDF printer in place of the image and looks at
 * the file it leaves.
 */
#include "automation/ModelPrinter.h"

#include "automation/core/ApplicationFace.h"
#include "platform/Utf.h"
#include "platform/dc/DC.h"
#include "platform/print/QtPrinterContext.h"
#include "platform/testing/QtTestApp.h"
#include "render3d/core/PrintItem.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>
#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <map>

namespace {

using Calls = std::vector<std::string>;

// A printer whose page is an image; it records the job's calls.
class CImagePrinter : public platform::PrinterContext {
public:
    // The list is held by reference and must outlive the printer. EndPage and StartPage hand back
    // the given results unchanged, so a test picks the step that fails with platform::SP_ERROR.
    CImagePrinter(Calls& calls, int endPageResult, int startPageResult = 1)
        : m_calls(calls), m_endPageResult(endPageResult), m_startPageResult(startPageResult) {}
    // The page claims 2000 by 3000 pixels, and 600 for any other index, while the image behind it
    // is 200 by 300. The claimed numbers drive the placement; what is drawn shows only near the
    // top left corner.
    int GetDeviceCaps(int index) const override {
        switch (index) {
        case platform::HORZRES:
            return 2000;
        case platform::VERTRES:
            return 3000;
        default:
            return 600;
        }
    }
    int StartDoc(const std::wstring& name) override {
        m_calls.push_back("StartDoc " + platform::WideToUtf8(name));
        return 1;
    }
    int StartPage() override {
        m_calls.push_back("StartPage");
        // The device context exists only after a successful StartPage. On a refused page m_dc is
        // still null and GetDC would dereference it, so the job must not ask for it then.
        if (m_startPageResult > 0)
            m_dc = std::make_unique<CDC>(m_page);
        return m_startPageResult;
    }
    CDC& GetDC() override { return *m_dc; }
    int EndPage() override {
        m_calls.push_back("EndPage");
        return m_endPageResult;
    }
    int EndDoc() override {
        m_calls.push_back("EndDoc");
        return 1;
    }
    int AbortDoc() override {
        m_calls.push_back("AbortDoc");
        return 1;
    }

private:
    Calls& m_calls;
    int m_endPageResult;
    int m_startPageResult;
    QImage m_page{200, 300, QImage::Format_RGB32};
    std::unique_ptr<CDC> m_dc;
};

// Records where it was printed; can press the printing window's Cancel while it prints.
class CRecordingPrintObject : public CMirellPrintObject {
public:
    explicit CRecordingPrintObject(Calls& calls) : m_calls(calls) {}
    bool Draw(CDC&, const RECT&) override { return true; }
    // Notes the rectangles before the hook runs and returns true even when the hook cancels, so
    // the job has to notice the cancel itself and not through a failed print.
    bool Print(CDC& dc, const RECT& target, const RECT& source) override {
        m_calls.push_back("Print");
        this->target = target;
        this->source = source;
        if (whilePrinting)
            whilePrinting();
        dc.FillSolidRect(RECT{0, 0, 10, 10}, 0);
        return true;
    }
    RECT target{};
    RECT source{};
    std::function<void()> whilePrinting;

private:
    Calls& m_calls;
};

// The fixture is itself the application face: UpdateGUI calls are counted in refreshes, and the
// question for an active experiment is answered with null.
class ModelPrinterTest : public platform::testing::GuiTest, public CMirellApplicationFace {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        CMirellApplicationFace::Set(this);
        platform::SetPrintingWindowHandler([this](const platform::PrintingWindowRequest& request) {
            // Texts and cancel function are copied out so that a test can use them after this
            // call; each new window replaces them.
            windowTexts = request.texts;
            cancelWindow = request.cancel;
            calls.push_back("window shown");
            return platform::PrintingWindowControls{[this] { calls.push_back("window closed"); },
                                                    [this] { calls.push_back("window pumped"); }};
        });
        printer = new CModelPrinter;
        auto object = std::make_unique<CRecordingPrintObject>(calls);
        // The raw pointer is taken before the object moves into the handle, which owns it from
        // then on.
        printObject = object.get();
        printObject->SetPrintLayout(100, 100, 1000, 1000);
        // On a sheet 100 mm wide the left 900 of the 1000 tenths of a millimetre fit: 1843 of the
        // 2048 pixels.
        printObject->Layout(0, 0, 2000, 3000, 1000, 3000);
        handle.printObject = std::move(object);
    }
    void TearDown() override {
        printer->Release();
        // Both handlers capture this fixture, so they are taken out before it is destroyed.
        platform::SetPrintDialogHandler(nullptr);
        platform::SetPrintingWindowHandler(nullptr);
        CMirellApplicationFace::Set(nullptr);
        GuiTest::TearDown();
    }
    CMirellExperiment* GetActiveExperiment() override { return nullptr; }
    void UpdateGUI() override { ++refreshes; }

    // The dialog answers OK with a new printer from the factory, as the user chose it.
    void AnswerDialog(std::function<std::unique_ptr<platform::PrinterContext>()> chosen) {
        platform::SetPrintDialogHandler([this, chosen](const platform::PrintDialogRequest& request) {
            asked.push_back(request);
            platform::PrintDialogAnswer answer;
            answer.result = IDOK;
            answer.settings = chosenSettings;
            answer.names = chosenNames;
            // The factory runs at each dialog, so a second job gets a printer of its own.
            answer.printer = chosen();
            return answer;
        });
    }
    void AnswerDialogWithImagePrinter(int endPageResult) {
        AnswerDialog([this, endPageResult] { return std::make_unique<CImagePrinter>(calls, endPageResult); });
    }

    Calls calls;
    int refreshes = 0;
    std::vector<platform::PrintDialogRequest> asked;
    std::map<UINT, std::wstring> windowTexts;
    std::function<void()> cancelWindow;
    // Settings and names are shared pointers, which compare by address: the handle must end up
    // with these very objects, not with equal copies.
    std::shared_ptr<const platform::PrinterSettings> chosenSettings =
        std::make_shared<platform::PrinterSettings>(platform::PrinterSettings{{L"paper", L"A4"}});
    std::shared_ptr<const platform::PrinterNames> chosenNames =
        std::make_shared<platform::PrinterNames>(platform::PrinterNames{L"", L"Office", L"lp0"});
    CModelPrinter* printer = nullptr;
    CRecordingPrintObject* printObject = nullptr;
    CPrintObjectHandle handle;
};

TEST_F(ModelPrinterTest, TheObjectIsPlacedByItsMarginsAndCutAtThePrintableArea) {
    struct Case {
        int32_t left, top, width, height;
        int dpi, printableWidth, printableHeight;
        RECT expected;
    };
    // At 600 dots per inch, 100 tenths of a millimetre are 100 / 254 * 600 = 236 pixels and 1000
    // are 2362, so the right edge is 236 + 2362 = 2598. In the second case the width of 3000 would
    // reach past 7000 and is cut at the printable 2000. In the third, at 300 dots per inch, the
    // height of 3000 would be 3543 and is cut at 1000.
    for (const Case& c : {Case{100, 100, 1000, 1000, 600, 4000, 6000, RECT{236, 236, 2598, 2598}},
                          Case{100, 50, 3000, 1000, 600, 2000, 6000, RECT{236, 118, 2000, 2480}},
                          Case{0, 0, 1000, 3000, 300, 4000, 1000, RECT{0, 0, 1181, 1000}}}) {
        CRecordingPrintObject object(calls);
        object.SetPrintLayout(c.left, c.top, c.width, c.height);
        const RECT placed =
            CModelPrinter::PageRectangle(object, c.dpi, c.dpi, c.printableWidth, c.printableHeight);
        EXPECT_EQ((std::array{placed.left, placed.top, placed.right, placed.bottom}),
                  (std::array{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
            << c.width << "x" << c.height << " at " << c.dpi;
    }
}

TEST_F(ModelPrinterTest, AJobPrintsOnePageOnThePrinterChosenAndHandsTheSetUpBack) {
    AnswerDialogWithImagePrinter(1);
    printer->PrintJob(handle);

    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].flags, platform::PD_NOSELECTION | platform::PD_NOPAGENUMS | platform::PD_RETURNDC);
    EXPECT_EQ(asked[0].names, nullptr) << "no printer chosen before";
    EXPECT_EQ(calls, (Calls{"window shown", "StartDoc Print (Sarvelin)", "StartPage", "Print", "EndPage",
                            "window pumped", "EndDoc", "window closed"}));
    // Both far edges would lie at 2598, but the page is 2000 pixels wide and 3000 high, so only
    // the right one is cut.
    EXPECT_EQ((std::array{printObject->target.left, printObject->target.top, printObject->target.right,
                          printObject->target.bottom}),
              (std::array<LONG, 4>{236, 236, 2000, 2598}));
    EXPECT_EQ((std::array{printObject->source.left, printObject->source.top, printObject->source.right,
                          printObject->source.bottom}),
              (std::array<LONG, 4>{0, 0, 1843, 2048}));
    EXPECT_EQ(windowTexts,
              (std::map<UINT, std::wstring>{{201, L"Print (Sarvelin)"}, {202, L"Office"}, {203, L"lp0"}}));
    EXPECT_EQ(handle.deviceNames, chosenNames);
    EXPECT_EQ(handle.deviceMode, chosenSettings);
    EXPECT_EQ(refreshes, 1);

    // The next job starts from the set-up chosen.
    printer->PrintJob(handle);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].names, chosenNames);
    EXPECT_EQ(asked[1].settings, chosenSettings);
}

TEST_F(ModelPrinterTest, CancellingTheDialogPrintsNothingAndKeepsTheSetUp) {
    const auto mine =
        std::make_shared<const platform::PrinterNames>(platform::PrinterNames{L"", L"Lab", L"lp1"});
    handle.deviceNames = mine;
    platform::SetPrintDialogHandler([this](const platform::PrintDialogRequest& request) {
        asked.push_back(request);
        // A default answer plays the cancelled dialog. The job stops before the printing window
        // opens, yet still refreshes the GUI once.
        return platform::PrintDialogAnswer{};
    });
    printer->PrintJob(handle);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].names, mine);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(handle.deviceNames, mine);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(ModelPrinterTest, CancelWhilePrintingOrARejectedPageAbortsTheDocument) {
    struct Case {
        const char* what;
        bool cancel;
        int endPage;
    };
    // Both failures take effect after EndPage and end alike: AbortDoc in place of EndDoc, no pump,
    // and the window still closed.
    for (const Case& c :
         {Case{"cancel pressed", true, 1}, Case{"page rejected", false, platform::SP_ERROR}}) {
        calls.clear();
        // The lambda reads cancelWindow when it runs, because the window that sets it opens during
        // the job itself.
        printObject->whilePrinting = c.cancel ? std::function<void()>([this] { cancelWindow(); }) : nullptr;
        AnswerDialogWithImagePrinter(c.endPage);
        printer->PrintJob(handle);
        EXPECT_EQ(calls, (Calls{"window shown", "StartDoc Print (Sarvelin)", "StartPage", "Print", "EndPage",
                                "AbortDoc", "window closed"}))
            << c.what;
    }
    // A new job's dialog has not been cancelled.
    calls.clear();
    printObject->whilePrinting = nullptr;
    AnswerDialogWithImagePrinter(1);
    printer->PrintJob(handle);
    // The last entry is the closing of the window, so the one before it tells how the document
    // ended. A cancel kept from the first case would give AbortDoc here.
    EXPECT_EQ(calls.at(calls.size() - 2), "EndDoc");
}

TEST_F(ModelPrinterTest, APageThePrinterRefusesIsNotDrawnOn) {
    AnswerDialog([this] { return std::make_unique<CImagePrinter>(calls, 1, platform::SP_ERROR); });
    printer->PrintJob(handle);
    // Neither Print nor EndPage may appear, since no page was begun; the document already started
    // is still aborted.
    EXPECT_EQ(calls,
              (Calls{"window shown", "StartDoc Print (Sarvelin)", "StartPage", "AbortDoc", "window closed"}));
    EXPECT_EQ(refreshes, 1);
}

TEST_F(ModelPrinterTest, APdfPrinterReceivesThePage) {
    const std::filesystem::path file = Root() / "job.pdf";
    AnswerDialog([&file]() -> std::unique_ptr<platform::PrinterContext> {
        auto pdf = std::make_unique<QPrinter>(QPrinter::HighResolution);
        pdf->setOutputFormat(QPrinter::PdfFormat);
        pdf->setOutputFileName(QString::fromStdString(file.string()));
        return std::make_unique<platform::QtPrinterContext>(std::move(pdf));
    });
    printer->PrintJob(handle);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Print"), calls.end());
    std::ifstream written(file, std::ios::binary);
    // Starts as four zero characters, so a missing or shorter file leaves some of them and the
    // comparison fails.
    std::string start(4, '\0');
    written.read(start.data(), 4);
    EXPECT_EQ(start, "%PDF");
}

} // namespace
