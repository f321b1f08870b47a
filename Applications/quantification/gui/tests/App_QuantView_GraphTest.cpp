/*
 * Checks the graph view of a quantification: the controls on its panel, the range marker lock,
 * removing and adding calculated curves, the pictures it puts into a report and the ratio dialog
 * behind Calculate. Many tests open a view bound to the fixture's host, change a parameter or send
 * a notice, and then look at the quantification's stamp, its math tools and the description
 * published in the host. The report tests instead fill the subject of an unbound view by hand.
 * Dialogs are answered by a recorder or operated as real windows by a driver, and the answers must
 * be queued before the dialog opens.
 */
#include "Applications/quantification/gui/App_QuantView_Graph.h"

#include "Applications/core/App_SplitterVectorBuilder.h"
#include "Applications/core/QuantSettings.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/framework/App_ObserverWidgets.h"
#include "Applications/quantification/App_QuantiMathTool_RatioFormula.h"
#include "Applications/quantification/gui/App_Dialog_RatioFormula.h"
#include "Applications/quantification/gui/tests/QuantViewFixture.h"
#include "automation/reports/App_ROISet.h"
#include "automation/reports/App_Report.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "panels/core/StageButton.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "viewer/appviewer/App_GraphFaces.h"
#include "viewer/appviewer/App_ViewerLayouter_Graph.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>

namespace {

namespace fs = std::filesystem;
using SRatioDescription = TCApp_QuantiMathToolWithParamDescription<CApp_QuantiMathTool_RatioFormula,
                                                                   CApp_QuantiMathTool_RatioFormula::SParam>;

// Owns the view under test. The helpers that take no view act on m_view, so MakeView has to run
// before them.
class QuantViewGraphTest : public QuantViewFixture {
protected:
    void TearDown() override {
        // The view goes first, while the fixture's objects it is bound to are still set up; left
        // to the member's destructor, it would outlive the base TearDown.
        m_view.reset();
        QuantViewFixture::TearDown();
    }

    CApp_QuantView_Graph& MakeView() {
        m_view = std::make_unique<CApp_QuantView_Graph>(true, true);
        Open(*m_view);
        return *m_view;
    }
    uint32_t AddRatio() {
        CApp_QuantiMathTool_RatioFormula::SParam parameter;
        // Just the first numerator is set; the other terms keep the defaults of SParam. The
        // returned id serves as the math tool's id and as an element id alike, which the close
        // notice test relies on.
        parameter.numerator1Key = m_input;
        const uint32_t id = m_quantification->AddMathTool(SRatioDescription(parameter));
        m_quantification->UpdateAll();
        return id;
    }
    template <class Control> std::vector<Control*> Controls() {
        return QuantViewFixture::Controls<Control>(*m_view);
    }
    template <typename T> T Own(uint32_t id) { return QuantViewFixture::Own<T>(*m_view, id); }
    template <typename T> void SetOwn(uint32_t id, const T& value) {
        QuantViewFixture::SetOwn(*m_view, id, value);
    }

    std::unique_ptr<CApp_QuantView_Graph> m_view;
};

TEST_F(QuantViewGraphTest, WithoutRangeMarkersThereIsNoLockBoxAndTheSortingFollowsTheLists) {
    MakeView();
    std::vector<CApp_Observer_Button*> buttons = Controls<CApp_Observer_Button>();
    ASSERT_EQ(buttons.size(), 2u) << "Calculate and the report box only";
    std::vector<CApp_Observer_CheckListBox*> lists = Controls<CApp_Observer_CheckListBox>();
    ASSERT_EQ(lists.size(), 2u);
    // The panel stacks from the top with gaps of 10: 20 + 175 + 10 = 205 for the second list, 205
    // + 175 + 10 = 390 for the sorting.
    EXPECT_EQ(lists[0]->geometry(), QRect(15, 20, 160, 175));
    EXPECT_EQ(lists[1]->geometry(), QRect(15, 205, 160, 175));
    std::vector<CApp_Observer_RadioButtons*> sorting = Controls<CApp_Observer_RadioButtons>();
    ASSERT_EQ(sorting.size(), 1u);
    EXPECT_EQ(sorting[0]->geometry(), QRect(30, 390, 130, 40));
    EXPECT_EQ(buttons[1]->geometry(), QRect(25, 555, 140, 25)) << "the report box at the bottom";
    // The chart fills the view area, 195 to 790 by 10 to 590, less 10 pixels on each side: 780 -
    // 205 = 575 wide and 580 - 20 = 560 high.
    EXPECT_EQ(m_view->GetChartWindow()->geometry(), QRect(205, 20, 575, 560));

    // A second view is built once the option is set, since m_view got its controls without the
    // marker.
    host.Set(host.ids.MarkerOptions, App_Quantification::eMarkerRange);
    CApp_QuantView_Graph withMarker(true, true);
    withMarker.BindToApplication(host.ids);
    host.GetOwnChangeManager().AddObserver(&withMarker);
    withMarker.resize(800, 600);
    withMarker.Create(nullptr);
    int checkBoxes = 0;
    // A button may have no check box, so the pointer is tested before its text is read; each box
    // with the lock's text adds one.
    for (const SToolPanelEntry& entry : withMarker.GetToolPanelLayout().entries)
        if (auto* button = dynamic_cast<CApp_Observer_Button*>(entry.window); button && button->GetCheckBox())
            checkBoxes += button->GetCheckBox()->text() == QString("Lock Range Marker");
    EXPECT_EQ(checkBoxes, 1);
}

// The lock and the report box in a view as high as the program's main window gives it at its first size,
// and in higher ones: each box with the room its text needs, and the check lists still showing their first
// two entries.
TEST_F(QuantViewGraphTest, EveryControlOfThePanelShowsWholeInAShortAndATallView) {
    // The option has to be in place before the view is made, or the panel would come without the
    // lock box.
    host.Set(host.ids.MarkerOptions, App_Quantification::eMarkerRange);
    MakeView().show();
    // One view goes through all the heights, shrinking from 600 to 414 and then growing to 900, so
    // the layout is tried in both directions.
    for (const int height : {600, 414, 900}) {
        SCOPED_TRACE(height);
        m_view->resize(800, height);
        std::vector<QString> boxes;
        for (CApp_Observer_Button* button : Controls<CApp_Observer_Button>())
            if (const QCheckBox* box = button->GetCheckBox()) {
                boxes.push_back(box->text());
                EXPECT_LE(box->sizeHint().width(), box->width()) << box->text().toStdString();
                EXPECT_LE(box->sizeHint().height(), box->height()) << box->text().toStdString();
            }
        EXPECT_EQ(boxes, (std::vector<QString>{"Lock Range Marker", "Add view to report"}));
        const std::vector<CApp_Observer_CheckListBox*> lists = Controls<CApp_Observer_CheckListBox>();
        ASSERT_EQ(lists.size(), 2u);
        for (const CApp_Observer_CheckListBox* list : lists) {
            // item() returns null past the end, so a list with fewer than two entries must stop
            // the test before the loop dereferences them.
            ASSERT_GE(list->GetList()->count(), 2);
            for (int row : {0, 1})
                EXPECT_TRUE(list->GetList()->viewport()->rect().contains(
                    list->GetList()->visualItemRect(list->GetList()->item(row))))
                    << list->GetList()->item(row)->text().toStdString();
        }
    }
}

TEST_F(QuantViewGraphTest, TheLockWritesTheRangeOnlyWhenItDiffers) {
    MakeView();
    // The value alone can't tell a repeated write from none, so the parameter's change count is
    // compared.
    const uint32_t before = host.GetOwnSubject().GetParamChangeCount(host.ids.RangeParam);
    host.Set(host.ids.LockMarker, true);
    EXPECT_TRUE(host.Get<SApp_RangeParams>(host.ids.RangeParam).m_second);
    const uint32_t locked = host.GetOwnSubject().GetParamChangeCount(host.ids.RangeParam);
    EXPECT_NE(locked, before);
    // Neither repeating the lock nor changing the sorting may write the range again: the count has
    // to stay where the first lock left it.
    host.Set(host.ids.LockMarker, true);
    host.Set(host.ids.GraphChannelSortState, int32_t(1));
    EXPECT_EQ(host.GetOwnSubject().GetParamChangeCount(host.ids.RangeParam), locked);
    host.Set(host.ids.LockMarker, false);
    EXPECT_FALSE(host.Get<SApp_RangeParams>(host.ids.RangeParam).m_second);
}

TEST_F(QuantViewGraphTest, ACloseNoticeRemovesItsElementAndCodeZeroNothing) {
    const uint32_t ratio = AddRatio();
    MakeView();
    // Read after the view is open, so the comparison covers the notices alone.
    const uint32_t stamp = m_quantification->GetStamp();
    // The notice's code carries the id of the element to close; 0 names none, so both the stamp
    // and the ratio must stay.
    SendNotify(m_view.get(), nullptr, CApp_ViewerInteractor_Graph::kCloseNotice, 0);
    EXPECT_EQ(m_quantification->GetStamp(), stamp);
    EXPECT_NE(m_quantification->GetElementStamp(ratio), 0u);

    EXPECT_EQ(SendNotify(m_view.get(), nullptr, CApp_ViewerInteractor_Graph::kCloseNotice, ratio), 1);
    // An element stamp of 0 means that the element is gone.
    EXPECT_EQ(m_quantification->GetElementStamp(ratio), 0u);
    // The removal is also published: the host's description keeps the quantification's id but
    // carries its new stamp.
    const auto published = host.Get<SQuantificationDescription>(host.ids.QuantificationDescription);
    EXPECT_EQ(published.id, m_id);
    EXPECT_EQ(published.stamp, m_quantification->GetStamp());
    EXPECT_NE(published.stamp, stamp);
}

TEST_F(QuantViewGraphTest, EveryChartBecomesAPictureOfTheReport) {
    MakeView();
    // Charts are subjects nested in a subject: the outer name is the chart's, and the inner
    // parameter holds the id of an element to draw.
    CLSubject charts(true);
    for (const wchar_t* name : {L"First", L"Second", L"Third"}) {
        CLSubject chart(true);
        chart.AddParamTyped<uint32_t>(L"1", m_input);
        charts.AddParamTyped<CLSubject>(name, chart);
    }
    CApp_QuantView_Graph view(true, true); // unbound: its charts are the ones written here
    view.GetOwnSubject().SetValue(view.GetChartsId(), charts);
    // An unbound view gets no description from a host, so the quantification is named here by its
    // id.
    view.GetOwnSubject().SetValue(view.GetOwnIds().QuantificationDescription,
                                  SQuantificationDescription{m_id, 0});

    CApp_Report report{SUserData{}};
    report.CreateDocument(Path(Root() / "run" / "run.xml"));
    // A file of the operator's of the first picture's name stays.
    fs::create_directories(Root() / "run");
    { std::ofstream(Root() / "run" / "Graphs_1.jpg") << "mine"; }
    const KetraVessamo::CXML_DOMNode entry = report.AddBrief(L"Graphs");
    ASSERT_TRUE(view.AddToReport(report, entry));
    KetraVessamo::CVeskString text;
    entry.GetNodeAsString(text);
    const std::string xml = text.ToUtf8();
    for (const char* brief : {"First", "Second", "Third"})
        EXPECT_NE(xml.find(std::string("Brief=\"") + brief + "\""), std::string::npos) << xml;
    // The pattern allows underscores and digits after the number, because the first picture can't
    // be called Graphs_1.jpg while that file exists; a name such as Graphs_1_2.jpg would match.
    for (const char* name : {"Graphs_1", "Graphs_2", "Graphs_3"})
        EXPECT_TRUE(std::regex_search(xml, std::regex(std::string("Name=\"") + name + "[_0-9]*\\.jpg\"")))
            << xml;
    ASSERT_TRUE(report.Save());
    // Read back after Save, so the check covers both adding the pictures and saving the document.
    std::ifstream mine(Root() / "run" / "Graphs_1.jpg");
    std::string content;
    mine >> content;
    EXPECT_EQ(content, "mine");

    // With GraphReportState off, AddToReport returns false although charts and quantification are
    // still set.
    view.GetOwnSubject().SetValue(view.GetOwnIds().GraphReportState, false);
    EXPECT_FALSE(view.AddToReport(report, entry));
}

TEST_F(QuantViewGraphTest, TheReportsPictureShowsTheRangeMarkerWhenTheGraphHasOne) {
    SQuantCalcSettings cursors;
    ASSERT_TRUE(m_quantification->GetElementSettings(0, 0, cursors));
    cursors.marker1 = 1;
    cursors.marker2 = 3;
    m_quantification->SetElementSettings(cursors);
    CLSubject charts(true);
    CLSubject chart(true);
    chart.AddParamTyped<uint32_t>(L"1", m_input);
    charts.AddParamTyped<CLSubject>(L"Chart", chart);
    CApp_QuantView_Graph view(true, true);
    view.GetOwnSubject().SetValue(view.GetChartsId(), charts);
    view.GetOwnSubject().SetValue(view.GetOwnIds().QuantificationDescription,
                                  SQuantificationDescription{m_id, 0});
    // The picture of a report with the marker's index, in the report's folder.
    const auto picture = [&](int32_t index, const char* folder) {
        SApp_RangeParams range;
        range.m_start = 1;
        range.m_end = 3;
        // An index of -1 stands for no marker, 0 for the graph's marker. Start and end are the
        // same in both cases, so the index alone makes the difference.
        range.m_index = index;
        view.GetOwnSubject().SetValue(view.GetOwnIds().RangeParam, range);
        // A folder for each call keeps the reports apart, so a name found in one can't lead to a
        // picture of another.
        fs::create_directories(Root() / folder);
        CApp_Report report{SUserData{}};
        report.CreateDocument(Path(Root() / folder / "run.xml"));
        const KetraVessamo::CXML_DOMNode entry = report.AddBrief(L"Graphs");
        EXPECT_TRUE(view.AddToReport(report, entry));
        EXPECT_TRUE(report.Save());
        KetraVessamo::CVeskString text;
        entry.GetNodeAsString(text);
        std::smatch name;
        const std::string xml = text.ToUtf8();
        // The file name is taken from the report's own XML, as it may carry a suffix; the group in
        // the pattern captures it without the quotes.
        EXPECT_TRUE(std::regex_search(xml, name, std::regex("Name=\"(Graphs_1[_0-9]*\\.jpg)\"")));
        return QImage(QString::fromStdString((Root() / folder / name[1].str()).string()));
    };
    const QImage without = picture(-1, "without");
    const QImage with = picture(0, "with");
    // A picture that failed to load is null. This check and the one for equal sizes must stop the
    // test before pixels are compared.
    ASSERT_FALSE(without.isNull());
    ASSERT_EQ(with.size(), without.size());
    // The two cursors are lines across the plot: far more pixels than the picture's compression moves.
    int changed = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            const QColor a = with.pixelColor(x, y), b = without.pixelColor(x, y);
            // The sum is compared with 96 before anything is added, so a pixel adds 1 or 0:
            // channel differences of 40, 40 and 40 make 120 and count, 30, 30 and 30 make 90 and
            // do not.
            changed += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                           std::abs(a.blue() - b.blue()) >
                       96;
        }
    EXPECT_GT(changed, 200);
    // The same view draws once more after the marker was shown, so nothing of it may linger. Here
    // the pixels have to match exactly, which also shows that the differences counted above don't
    // come from chance between two runs.
    const QImage again = picture(-1, "again");
    int noise = 0;
    for (int y = 0; y < again.height(); ++y)
        for (int x = 0; x < again.width(); ++x)
            noise += again.pixel(x, y) != without.pixel(x, y);
    EXPECT_EQ(noise, 0) << "without a marker the picture is the same";
}

TEST_F(QuantViewGraphTest, TheRatioDialogOffersEveryElementSortedAndParsesItsTerms) {
    // Provides the entry Calculation 1 that the list below expects.
    AddRatio();
    CApplicationHost caller;
    // The dialog finds the quantification through the description of the host it is connected to,
    // here one of its own, so no view is needed.
    caller.Set(caller.ids.QuantificationDescription, SQuantificationDescription{m_id, 0});
    CApp_Dialog_RatioFormula dialog;
    dialog.Connect(caller.ids.QuantificationDescription);
    caller.GetOwnChangeManager().AddObserver(&dialog);
    platform::testing::DialogRecorder dialogs;
    // The answers cover the kinds of term: an element's label, a typed number, text that is
    // neither, and the name of a calculation.
    dialogs.AnswerRecord({{CApp_Dialog_RatioFormula::kNumerator1Id, L"I(Channel_2,R2)"},
                          {CApp_Dialog_RatioFormula::kNumerator2Id, L"2.5"},
                          {CApp_Dialog_RatioFormula::kDenominator1Id, L"abc"},
                          {CApp_Dialog_RatioFormula::kDenominator2Id, L"Calculation 1"},
                          {CApp_Dialog_RatioFormula::kFactorId, L"3"}});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].id, CApp_Dialog_RatioFormula::kTemplateId);
    // The record holds what the dialog showed before the answer was applied, hence a factor of 1
    // and not the 3 answered.
    EXPECT_EQ(dialogs.Asked()[0].record.at(CApp_Dialog_RatioFormula::kFactorId), L"1");
    std::vector<std::string> entries;
    for (const CString& entry : dialog.GetEntries())
        entries.push_back(entry.ToUtf8());
    EXPECT_EQ(entries, (std::vector<std::string>{"0", "1", "Calculation 1", "I(Channel_1,R1)",
                                                 "I(Channel_1,R2)", "I(Channel_2,R1)", "I(Channel_2,R2)"}));
    uint32_t element = 0;
    double constant = 0;
    EXPECT_TRUE(dialog.GetNumerator1(element, constant));
    // Labels count from 1 and indices from 0, so I(Channel_2,R2) is the element at (1, 1).
    EXPECT_EQ(element, m_quantification->FindElementInfo(1, 1));
    EXPECT_NE(element, m_quantification->FindElementInfo(0, 1));
    EXPECT_TRUE(dialog.GetNumerator2(element, constant));
    // The variable still holds the id from the call before, so a typed number has to set it to 0;
    // that 0 tells the caller to use the constant.
    EXPECT_EQ(element, 0u);
    EXPECT_DOUBLE_EQ(constant, 2.5);
    EXPECT_FALSE(dialog.GetDenominator1(element, constant)) << "neither an entry nor a number";
    EXPECT_TRUE(dialog.GetDenominator2(element, constant));
    EXPECT_EQ(element, m_quantification->GetMathToolIds()[0]);
    EXPECT_DOUBLE_EQ(dialog.GetGlobalFactor(), 3.0);
}

TEST_F(QuantViewGraphTest, CalculateAddsTheRatioAndRepublishesOrChangesNothing) {
    MakeView();
    platform::testing::DialogRecorder dialogs;
    platform::testing::MessageBoxRecorder boxes;
    const uint32_t stamp = m_quantification->GetStamp();
    const size_t tools = m_quantification->GetMathToolIds().size();
    // Answers are used up in the order they are queued: a cancel, a record with an unreadable term
    // and a good one. The loop spends the first two, the call after it the third.
    dialogs.Answer(platform::DialogAnswer{}); // cancelled
    dialogs.AnswerRecord({{CApp_Dialog_RatioFormula::kNumerator1Id, L"I(Channel_1,R1)"},
                          {CApp_Dialog_RatioFormula::kNumerator2Id, L"abc"},
                          {CApp_Dialog_RatioFormula::kDenominator1Id, L"1"},
                          {CApp_Dialog_RatioFormula::kDenominator2Id, L"0"}});
    dialogs.AnswerRecord({{CApp_Dialog_RatioFormula::kNumerator1Id, L"I(Channel_1,R1)"},
                          {CApp_Dialog_RatioFormula::kNumerator2Id, L"0"},
                          {CApp_Dialog_RatioFormula::kDenominator1Id, L"I(Channel_1,R2)"},
                          {CApp_Dialog_RatioFormula::kDenominator2Id, L"0"}});
    for (int i = 0; i < 2; ++i) {
        // Setting the parameter to true acts as pressing the button. The view handles it within
        // this call and sets it back to false, so the next true is a change again.
        SetOwn(m_view->GetCalculateId(), true);
        EXPECT_FALSE(Own<bool>(m_view->GetCalculateId()));
        EXPECT_EQ(m_quantification->GetStamp(), stamp);
        EXPECT_EQ(m_quantification->GetMathToolIds().size(), tools);
    }
    // One box after two failed rounds: cancelling is silent, while the unreadable term is reported
    // by its field's name.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              L"Can't read all values. Choose an entry or type a number for: Numerator 2");

    SetOwn(m_view->GetCalculateId(), true);
    ASSERT_EQ(m_quantification->GetMathToolIds().size(), tools + 1);
    EXPECT_EQ(m_view->GetLastMathToolId(), m_quantification->GetMathToolIds().back());
    const auto published = host.Get<SQuantificationDescription>(host.ids.QuantificationDescription);
    EXPECT_EQ(published.stamp, m_quantification->GetStamp());
    EXPECT_NE(published.stamp, stamp);
    EXPECT_EQ(dialogs.Asked().size(), 3u);
}

TEST_F(QuantViewGraphTest, TheCalculateButtonOpensTheCalculationWindowWhoseChoiceBecomesARatioCurve) {
    MakeView();
    m_view->show();
    const size_t tools = m_quantification->GetMathToolIds().size();
    platform::testing::DialogDriver driver;
    // Queued before the click, since the dialog is modal: the click does not return until the
    // callback has pressed OK.
    driver.Next([](QDialog& shown) {
        EXPECT_EQ(shown.windowTitle(), QString("Calculation"));
        auto* numerator =
            dynamic_cast<QComboBox*>(GetDlgItem(shown, CApp_Dialog_RatioFormula::kNumerator1Id));
        ASSERT_NE(numerator, nullptr);
        QStringList offered;
        for (int i = 0; i < numerator->count(); ++i)
            offered << numerator->itemText(i);
        // No calculation exists yet, so no entry such as Calculation 1 is offered. The check also
        // makes sure that findText below has its labels to find.
        EXPECT_EQ(offered, (QStringList{"0", "1", "I(Channel_1,R1)", "I(Channel_1,R2)", "I(Channel_2,R1)",
                                        "I(Channel_2,R2)"}));
        numerator->setCurrentIndex(numerator->findText("I(Channel_2,R1)"));
        auto* denominator =
            dynamic_cast<QComboBox*>(GetDlgItem(shown, CApp_Dialog_RatioFormula::kDenominator1Id));
        denominator->setCurrentIndex(denominator->findText("I(Channel_1,R1)"));
        platform::testing::DialogDriver::Type(shown, CApp_Dialog_RatioFormula::kNumerator2Id, "0");
        platform::testing::DialogDriver::Type(shown, CApp_Dialog_RatioFormula::kDenominator2Id, "0.5");
        platform::testing::DialogDriver::Type(shown, CApp_Dialog_RatioFormula::kFactorId, "2");
        platform::testing::DialogDriver::Screenshot(shown, QUANT_GUI_ARTIFACT_DIR, "quant-ratio-dialog.png");
        platform::testing::DialogDriver::Click(shown, IDOK);
    });
    // A button without a stage button is passed over, which leaves Calculate to take the click;
    // the single dialog counted below confirms it.
    for (CApp_Observer_Button* button : Controls<CApp_Observer_Button>())
        if (button->GetStageButton())
            QTest::mouseClick(button->GetStageButton(), Qt::LeftButton);
    ASSERT_EQ(driver.Asked().size(), 1u);
    ASSERT_EQ(m_quantification->GetMathToolIds().size(), tools + 1);
    EXPECT_EQ(m_view->GetLastMathToolId(), m_quantification->GetMathToolIds().back());
    EXPECT_NE(m_quantification->GetElementInfo(m_view->GetLastMathToolId()), nullptr);
}

TEST_F(QuantViewGraphTest, TheViewShowsItsChartsInAHostWindow) {
    AddRatio();
    QWidget window;
    window.resize(800, 600);
    MakeView();
    m_view->setParent(&window);
    // Changing its parent hides a widget, so show has to follow setParent.
    m_view->show();
    window.show();
    for (CApp_ViewerWnd* pane :
         dynamic_cast<CApp_SplitterVectorBuilder*>(m_view->GetChartWindow()->GetViewer())->GetPanes())
        pane->RedrawNow();
    fs::create_directories(QUANT_GUI_ARTIFACT_DIR);
    EXPECT_TRUE(window.grab().save(QString(QUANT_GUI_ARTIFACT_DIR) + "/quant-graph-view.png"));
    const CLSubject charts = Own<CLSubject>(m_view->GetChartsId());
    EXPECT_GT(charts.GetParamCount(), 0);
    // Each chart names its elements by their ids, which the panes draw.
    CLSubject first(true);
    // Index 1 is the chart's second parameter. It holds the id of element (1, 1), the one that the
    // dialog labels I(Channel_2,R2).
    ASSERT_TRUE(charts.GetValueByName(L"Channel 2", first));
    uint32_t element = 0;
    ASSERT_TRUE(first.GetValue(first.GetIdAt(1), element));
    EXPECT_EQ(element, m_quantification->FindElementInfo(1, 1));
    // A QWidget deletes its children, so the view has to leave the window before that goes out of
    // scope; otherwise m_view would delete it a second time.
    m_view->setParent(nullptr);
}

} // namespace
