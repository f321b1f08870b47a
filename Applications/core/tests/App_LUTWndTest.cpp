/*
 * Runs the strip of lookup table bars between two stub previews and a host subject that holds the
 * channels' visibility and two status counters. A visibility change in the host reaches the window
 * through the change manager and alters its layout; a table picked on a bar goes the other way, to
 * both counters and every preview. The popup tests do without the strip and place a single bar
 * under a parent that counts its notifications. The catalogue of tables is shared by the whole
 * fixture and lives only between the service's start and its end.
 */
#include "Applications/core/App_LUTWnd.h"

#include "Applications/core/App_PreView.h"
#include "Applications/core/App_SingleLUTWnd.h"
#include "controls/bars/MenueControl.h"
#include "foundation/LSubjectOwner.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/DBLookUpTables.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "platform/texts/PaintedTexts.h"
#include "store/client/testing/RealVessamoService.h"

#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A preview that only keeps the tables it is given, of samples from 0 to 255.
class TablePreView : public CApp_PreView {
public:
    bool Render(const CLSubject&, const CLSubject&, int32_t, int32_t, SIZE, SPreViewRenderResult&) override {
        return false;
    }
    // The scale's end labels, "0" and "255", follow from this range, so changing it means changing
    // the label test.
    CQuantityRange GetValueRange() const override {
        return CQuantityRange(CQuantity(0.0, CUnit()), CQuantity(255.0, CUnit()));
    }
};

// The counters start at different values, 5 and 9, so that one pick must give exactly 6 and 10 and
// a mix-up of the two ids would show.
struct LUTHost : CLSubjectOwner {
    LUTHost() : CLSubjectOwner(true) {
        CLSubject& own = GetOwnSubject();
        visibility = own.AddParamTyped<CLSubject>(L"Channels", CLSubject());
        first = own.AddParamTyped<uint32_t>(L"PreViewDataStatusOriginal", 5);
        second = own.AddParamTyped<uint32_t>(L"PreViewDataStatusCalc", 9);
    }
    // The layout test reads the window straight after this call, so it relies on the observers
    // having been told by the time the access object is gone.
    template <typename T> void Set(uint32_t id, const T& value) {
        CLSubjectFullAccess access = GetFullAccess();
        access->SetValue(id, value);
    }
    uint32_t Get(uint32_t id) {
        uint32_t value = 0;
        GetOwnSubject().GetValue(id, value);
        return value;
    }
    uint32_t visibility, first, second;
};

// The parameters are named by channel number from 1: {true, false, true} gives "1", "2" and "3",
// with "2" false.
CLSubject Visibility(std::initializer_list<bool> flags) {
    CLSubject subject;
    int number = 0;
    for (bool flag : flags)
        subject.AddParamTyped<bool>(CString(std::to_wstring(++number).c_str()), flag);
    return subject;
}

// The parent of a single bar: it counts the bar's change notifications.
class NotifiedParent : public QWidget {
public:
    int changes = 0;

protected:
    // Both the id and the code must match for a change to count. Other window messages are taken
    // as handled without being counted, and ordinary Qt events go on to QWidget.
    bool event(QEvent* event) override {
        if (event->type() != CWindowMessageEvent::EventType())
            return QWidget::event(event);
        const auto& message = static_cast<CWindowMessageEvent&>(*event);
        const NMHDR& header = *ParamPointer<const NMHDR>(message.LParam());
        if (header.idFrom == CApp_SingleLUTWnd::kNotifyId &&
            header.code == CApp_SingleLUTWnd::kLUTChangedCode)
            ++changes;
        return true;
    }
};

// Counts the paints of the widgets it watches.
struct PaintCounter : QObject {
    // Returning false lets the event go on to its widget, so counting does not suppress the paint.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

class LUTWindowTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    LUTWindowTest() : RealVessamoServiceTest(u"Applications_core_tests") {}
    // The service is started first and the catalogue fetched after it. Both previews get catalogue
    // entries 0 to 2, which gives the strip its three bars.
    void SetUp() override {
        RealVessamoServiceTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        m_catalogue = CDBLookUpTables::GetInstance();
        CNDLUTAttachment luts;
        for (int32_t i = 0; i < 3; ++i)
            luts.Add(m_catalogue->GetLUTDescription(i));
        for (TablePreView& preview : m_previews)
            preview.SetPreviewLUTs(luts);
    }
    // Taken down in reverse: the window goes while the catalogue still exists, and the catalogue
    // before the service ends.
    void TearDown() override {
        m_window.reset();
        CDBLookUpTables::DestroyInstance();
        RealVessamoServiceTest::TearDown();
    }
    // The visibility is set before the window joins the observers, and the explicit update then
    // brings the window to that state. Each test that calls this must remove the window from the
    // change manager itself, because TearDown destroys it without doing so.
    void MakeWindow() {
        m_window = std::make_unique<CApp_LUTWnd>(std::vector<CApp_PreView*>{&m_previews[0], &m_previews[1]});
        m_window->resize(100, 200);
        m_window->SetParameterIds(m_host.visibility, m_host.first, m_host.second);
        m_host.Set(m_host.visibility, Visibility({true, true, true}));
        m_host.GetOwnChangeManager().AddObserver(m_window.get());
        m_window->UpdateWithoutIds();
    }
    // Gives -1 when no table has the name; a caller must check that before forming a menu item
    // from the index.
    int32_t IndexOf(const CString& fullName) const {
        for (int32_t i = 0; i < m_catalogue->GetLUTCount(); ++i)
            if (m_catalogue->GetLUTDescription(i).GetFullName() == fullName)
                return i;
        return -1;
    }

    CDBLookUpTables* m_catalogue = nullptr;
    TablePreView m_previews[2];
    LUTHost m_host;
    std::unique_ptr<CApp_LUTWnd> m_window;
};

TEST_F(LUTWindowTest, VisibleChannelsTakeTheirPitchAndAHiddenOneGivesItsPlaceAway) {
    MakeWindow();
    // Bars are 10 wide at a pitch of 12, so the third starts at 2 * 12 = 24. The width is 3 * 12
    // plus 22 for the rest of the strip; with two visible channels it is 2 * 12 + 22 = 46.
    EXPECT_EQ(m_window->GetDesiredWidth(), 58);
    ASSERT_EQ(m_window->GetBars().size(), 3u);
    EXPECT_EQ(m_window->GetBars()[2]->geometry(), QRect(24, 0, 10, 200));

    m_host.Set(m_host.visibility, Visibility({true, false, true}));
    EXPECT_EQ(m_window->GetDesiredWidth(), 46);
    // A hidden channel keeps its bar and its index and only loses its area, so index 2 still means
    // the third channel, now moved from 24 to 12.
    EXPECT_TRUE(m_window->GetBars()[1]->geometry().isEmpty());
    EXPECT_EQ(m_window->GetBars()[2]->geometry(), QRect(12, 0, 10, 200));

    m_host.Set(m_host.visibility, Visibility({false, false, false}));
    // With no channel visible the fixed 22 goes as well.
    EXPECT_EQ(m_window->GetDesiredWidth(), 0);
    m_host.GetOwnChangeManager().RemoveObserver(m_window.get());
}

TEST_F(LUTWindowTest, ALUTPickedOnABarCountsBothCountersOnOnceAndReachesEveryPreview) {
    MakeWindow();
    CApp_SingleLUTWnd* bar = m_window->GetBars()[2];
    // Entry 3 is not among the tables 0 to 2 given to the previews, so finding it there afterwards
    // proves that the pick arrived.
    const int32_t chosen = 3;
    ASSERT_LT(chosen, m_catalogue->GetLUTCount());
    // A menu item's id is kFirstLUTItem plus the catalogue index. The handler is called directly,
    // without a popup having been opened.
    bar->OnNotify(CApp_SingleLUTWnd::kNotifyId, CApp_SingleLUTWnd::kFirstLUTItem + chosen);

    // Two previews are served, yet each counter goes up by one, not once per preview.
    EXPECT_EQ(m_host.Get(m_host.first), 6u);
    EXPECT_EQ(m_host.Get(m_host.second), 10u);
    for (TablePreView& preview : m_previews) {
        ASSERT_EQ(preview.GetPreviewLUTs().GetSize(), 3);
        EXPECT_TRUE(preview.GetPreviewLUTs().ElementAt(2).IsEqual(m_catalogue->GetLUTDescription(chosen)));
    }
    m_host.GetOwnChangeManager().RemoveObserver(m_window.get());

    QImage shot(m_window->size(), QImage::Format_RGB32);
    m_window->render(&shot);
    shot.save(QString(APPLICATIONS_CORE_ARTIFACT_DIR) + "/lut-window.png");
}

// The value axis's labels, the range's ends among them, lie whole inside the strip.
TEST_F(LUTWindowTest, TheScalesLabelsArePaintedWholeInsideTheStrip) {
    MakeWindow();
    QImage shot(m_window->size(), QImage::Format_RGB32);
    m_window->render(&shot);
    // The strip records its labels in this property when it paints, so the rendering above has to
    // come first. Each entry is a list with the text at 0 and its rectangle at 1.
    const QVariantList labels = m_window->property(platform::kPaintedTextsProperty).toList();
    std::vector<QString> texts;
    for (const QVariant& label : labels) {
        const QVariantList fields = label.toList();
        texts.push_back(fields.value(0).toString());
        const QRect place = fields.value(1).toRect();
        EXPECT_TRUE(m_window->rect().contains(place))
            << fields.value(0).toString().toStdString() << " at " << place.top() << " to " << place.bottom();
    }
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), QStringLiteral("0"));
    EXPECT_EQ(texts.back(), QStringLiteral("255"));
    m_host.GetOwnChangeManager().RemoveObserver(m_window.get());
}

// The strip's bars are painted with the strip: once painted, a strip left alone asks for no further paint of
// itself or its bars, rather than paint them again and again.
TEST_F(LUTWindowTest, APaintedStripLeftAloneAsksForNoFurtherPaint) {
    MakeWindow();
    m_window->show();
    // The first paint and whatever showing the window queued are dealt with before the counter is
    // attached, so only paints the strip asks for afterwards are counted.
    m_window->repaint();
    QCoreApplication::processEvents();
    PaintCounter counter;
    m_window->installEventFilter(&counter);
    for (CApp_SingleLUTWnd* bar : m_window->GetBars())
        bar->installEventFilter(&counter);
    // Several rounds, because a paint that requests another one may show only in a later pass of
    // the event loop.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    m_host.GetOwnChangeManager().RemoveObserver(m_window.get());
}

TEST_F(LUTWindowTest, AnUnlistedShownLUTComesLastAndSelectedAndChoosingItChangesNothing) {
    NotifiedParent parent;
    const CNDLUTDescription inverted = CNDLUTDescription::FromName(L"Green,Inverted");
    // The parent owns the bar and deletes it when it goes out of scope.
    auto* bar = new CApp_SingleLUTWnd(inverted, &parent);
    bar->OpenPopup(POINT{2, 2});
    CLLutMenuCtrl* popup = bar->GetPopup();
    ASSERT_NE(popup, nullptr);
    const auto items = int32_t(popup->GetItemCount());
    ASSERT_GE(items, 2);
    // "More ..." takes the last place, so the unlisted table stands at count - 2. Its id is the
    // first one past the catalogue's own: kFirstLUTItem plus the catalogue's count.
    EXPECT_EQ(popup->GetCurSel(), items - 2);
    const UINT ownItem = CApp_SingleLUTWnd::kFirstLUTItem + UINT(m_catalogue->GetLUTCount());
    EXPECT_EQ(popup->GetItemText(ownItem), L"Green,Inverted");
    EXPECT_EQ(popup->GetItemText(CApp_SingleLUTWnd::kMoreItem), L"More ...");

    bar->OnNotify(CApp_SingleLUTWnd::kNotifyId, ownItem);
    EXPECT_EQ(parent.changes, 0);
    EXPECT_EQ(bar->GetLUT().GetFullName(), L"Green,Inverted");
    EXPECT_EQ(bar->GetPopup(), nullptr);
}

TEST_F(LUTWindowTest, ChoosingTheSelectedLUTNotifiesAndACancelledDialogChangesNothing) {
    NotifiedParent parent;
    const int32_t green = IndexOf(L"Green");
    ASSERT_GE(green, 0);
    auto* bar = new CApp_SingleLUTWnd(m_catalogue->GetLUTDescription(green), &parent);
    bar->OpenPopup(POINT{2, 2});
    ASSERT_NE(bar->GetPopup(), nullptr);
    EXPECT_GE(bar->GetPopup()->GetCurSel(), 0);
    // Green is already the bar's table, yet choosing it counts as a change, unlike the unlisted
    // item in the test before.
    bar->OnNotify(CApp_SingleLUTWnd::kNotifyId, CApp_SingleLUTWnd::kFirstLUTItem + UINT(green));
    EXPECT_EQ(parent.changes, 1);

    // The recorder must exist before the "More ..." item asks for its dialog. The count of changes
    // stays at the 1 from the earlier choice, so the cancelled dialog added none.
    platform::testing::DialogRecorder dialogs;
    bar->OpenPopup(POINT{2, 2});
    bar->OnNotify(CApp_SingleLUTWnd::kNotifyId, CApp_SingleLUTWnd::kMoreItem);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].id, 398u);
    EXPECT_EQ(parent.changes, 1);
    EXPECT_EQ(bar->GetLUT().GetFullName(), L"Green");
}

} // namespace
