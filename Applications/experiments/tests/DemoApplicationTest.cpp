/*
 * Drives the demo application through its own subject and checks what comes back there, in the
 * "TableData" subject and in the Qt grid that shows it. The fixture tests open an application from
 * the instrument tree, change parameters with Write, which also runs the update, and then read the
 * results. The table test builds the application by hand, without manager or host, to see the
 * table it starts with. The last test takes the image browser instead and checks only how its view
 * is laid out.
 */
#include "Applications/experiments/App_Application_Demo.h"

#include "Applications/core/App_BaseTable.h"
#include "Applications/core/App_GridControlWnd.h"
#include "Applications/core/App_ViewGridControl.h"
#include "Applications/experiments/App_Application_ImageBrowser.h"
#include "Applications/experiments/App_CameraControl.h"
#include "Applications/experiments/tests/ExperimentsTestSupport.h"
#include "workspace/documents/ImagePreView.h"

namespace {

using experiments_testing::ExperimentsTest;

class DemoApplicationTest : public ExperimentsTest {
protected:
    static CString CellText(CApp_Application_Demo& app, int row, int column) {
        CLSubject table(true);
        CGridEntry cell;
        if (!app.GetOwnSubject().GetValueByName(L"TableData", table) ||
            !table.GetValueByName(CApp_BaseTable::CellName(row, column), cell))
            return L"<none>";
        return cell.m_text;
    }
    // The grid is asked with the same row and column numbers as the cell names, without a shift,
    // although Qt counts from 0. A position without an item gives an empty string.
    static QString GridText(CApp_Application_Demo& app, int row, int column) {
        const QTableWidgetItem* item = app.GetTable()->GetView()->GetGridWindow()->item(row, column);
        return item ? item->text() : QString();
    }
};

TEST_F(DemoApplicationTest, TheValueStaysBetweenZeroAndItsMaximum) {
    CApp_Application_Demo* app = Open<CApp_Application_Demo>(L"App Demo");
    ASSERT_NE(app, nullptr);
    Write(*app, L"TheValue", 200);
    EXPECT_EQ(Read<int>(*app, L"TheValue"), 105);
    // With a maximum below zero only 0 is left: 3 and 200 lie above the range and -7 below it, and
    // all three read back as 0.
    Write(*app, L"TheMaxValue", -5);
    for (int value : {3, 200, -7}) {
        Write(*app, L"TheValue", value);
        EXPECT_EQ(Read<int>(*app, L"TheValue"), 0) << value;
    }
}

TEST_F(DemoApplicationTest, TheTableShowsTheValueInItsSixCellsAndTheResetReturnsThemToZero) {
    CApp_Application_Demo* app = Open<CApp_Application_Demo>(L"App Demo");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(CellText(*app, 1, 1), CString(L"Channel 1"));
    EXPECT_EQ(CellText(*app, 3, 1), CString(L"Eintrag 1"));
    EXPECT_EQ(CellText(*app, 4, 5), CString(L"="));
    // Write updates the change manager itself, so data and grid are compared straight away,
    // without draining the queue.
    Write(*app, L"TheValue", 42);
    for (int row : {3, 4, 5})
        for (int column : {3, 6}) {
            EXPECT_EQ(CellText(*app, row, column), CString(L"42")) << row << " " << column;
            EXPECT_EQ(GridText(*app, row, column), QString("42")) << row << " " << column;
        }
    // The channel titles cover three columns each.
    QTableWidget& grid = *app->GetTable()->GetView()->GetGridWindow();
    EXPECT_EQ(grid.columnSpan(1, 4), 3);
    // The alignment value also carries vertical flags, so only the horizontal centre bit is
    // compared.
    EXPECT_EQ(grid.item(4, 5)->textAlignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    host->resize(1100, 800);
    // The host sets the window's geometry only when it takes the window in, so a later resize has
    // to be passed on by hand.
    app->resize(host->size());
    EXPECT_TRUE(SaveShot(*app, "demo-application.png"));

    // The Reset button counts the manager's resets on.
    int resets = 0;
    manager->GetSubject().GetValue(manager->GetParamIds().resetCount, resets);
    manager->GetSubjectFullAccess()->SetValue(manager->GetParamIds().resetCount, resets + 1);
    // The count was set directly on the manager's subject, without the update that Write adds, so
    // the queue has to run before the value is read.
    queue->Drain();
    EXPECT_EQ(Read<int>(*app, L"TheValue"), 0);
    for (int row : {3, 4, 5})
        for (int column : {3, 6})
            EXPECT_EQ(GridText(*app, row, column), QString("0")) << row << " " << column;
}

TEST(DemoTableTest, TheFirstTableLeavesRowOneColumnTwoEmpty) {
    CLSubjectOwner owner(true);
    CApp_Application_Demo::SAppDescription description(L"App Demo");
    // Qt needs its application object before the first widget is constructed, and this test has no
    // fixture to create it.
    platform::testing::EnsureWidgetsApplication();
    CApp_Application_Demo app(description);
    CLSubject table(true);
    ASSERT_TRUE(app.GetOwnSubject().GetValueByName(L"TableData", table));
    int rows = 0, columns = 0;
    EXPECT_TRUE(table.GetValueByName(L"MaxRows", rows));
    EXPECT_TRUE(table.GetValueByName(L"MaxColumns", columns));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 2);
    CGridEntry cell;
    ASSERT_TRUE(table.GetValueByName(L"R2_C1", cell));
    EXPECT_EQ(cell.m_text, CString(L"R2/C1"));
    EXPECT_EQ(cell.m_fontSize, 12);
    EXPECT_TRUE(cell.m_bold);
    // The empty cell has no parameter at all, which differs from a cell with an empty text.
    EXPECT_FALSE(table.HasParam(L"R1_C2"));
}

TEST_F(DemoApplicationTest, WithoutACameraTheCameraSlidersUseTheFallbackRanges) {
    CApp_Application_Demo* app = Open<CApp_Application_Demo>(L"App Demo");
    ASSERT_NE(app, nullptr);
    double minimum = 0, maximum = 0;
    app->GetCameraControl()->GetGammaRange(minimum, maximum);
    EXPECT_NEAR(minimum, 0.032, 1e-6);
    EXPECT_NEAR(maximum, 16.0, 1e-6);
    app->GetCameraControl()->GetExposureTimeRange(minimum, maximum);
    // The range comes back as about 0.01 to 0.5; it is multiplied by 1000 first, so the tolerance
    // applies to 10 and 500.
    EXPECT_NEAR(minimum * 1000, 10.0, 1e-4);
    EXPECT_NEAR(maximum * 1000, 500.0, 1e-4);
    // Both start at -1, so a call that left them untouched would fail against 0 and 1.
    LONG lowest = -1, highest = -1;
    app->GetCameraControl()->GetBrightnessRange(lowest, highest);
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 1);
}

TEST_F(DemoApplicationTest, TheImageBrowsersViewFillsTheClientBelowTheHeaderAsTheWindowResizes) {
    CApp_Application_ImageBrowser* app = Open<CApp_Application_ImageBrowser>(L"__ExperimentBrowser");
    ASSERT_NE(app, nullptr);
    ASSERT_NE(app->GetBrowsingView(), nullptr);
    // The second, smaller size shows that the view also follows a window that shrinks.
    for (const QSize size : {QSize(800, 600), QSize(500, 420)}) {
        app->resize(size);
        EXPECT_EQ(app->GetBrowsingView()->geometry(),
                  QRect(0, CApp_ApplicationFrameWnd::kHelpTipHeight, size.width(),
                        size.height() - CApp_ApplicationFrameWnd::kHelpTipHeight));
    }
    EXPECT_TRUE(SaveShot(*app, "image-browser.png"));
}

} // namespace
