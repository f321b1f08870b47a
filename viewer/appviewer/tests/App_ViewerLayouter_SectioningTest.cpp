/*
 * Checks that a layouter passes the source image and cursor position of a host on to a sectioning
 * window it makes on attach. The fixture ties host and layouter together by parameter ids and an
 * observer registration. The tests then write host parameters and read them back from the
 * layouter's own subject or from the window's. Values have to arrive while a window is attached,
 * and also through the next attach if they changed in between.
 */
#include "viewer/appviewer/App_ViewerLayouter_Sectioning.h"

#include "imagetools/framework/core/ITParamManager_Position.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "viewer/appviewer/tests/ViewerTestSupport.h"
#include "viewer/sectioning/SplitterWnd_Sectioning.h"

#include <gtest/gtest.h>

namespace {

// The seeding tool's side: its source image and its own cursor group.
struct SeedingHost : TestSubject {
    SeedingHost() {
        CLSubject& own = GetOwnSubject();
        source = own.AddParamTyped<CString>(L"Source_Image", CString());
        const CITParamManager_Position position;
        // The tests index this list, so its order counts: entry 0 is read back as XPosition, 1 as
        // YPosition and 3 as ChannelNr.
        own.AddAllParams(position.GetSubject(), positions);
    }
    uint32_t source = 0;
    std::vector<uint32_t> positions; // x, y, z, channel, fourth dimension
};

class SectioningLayouterTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The ids go in before the layouter is registered, so it knows what to follow when the
        // first change is reported.
        m_layouter.SetParameterIds(m_host.source, m_host.positions);
        m_host.GetOwnChangeManager().AddObserver(&m_layouter);
        m_window.resize(300, 200);
    }
    void TearDown() override {
        m_window.SetViewer(nullptr);
        m_host.GetOwnChangeManager().RemoveObserver(&m_layouter);
        WindowFixture::TearDown();
    }
    // The value the sectioning window holds in its own parameter of the name.
    int32_t WindowValue(const wchar_t* name) {
        // The tests expect numbers other than zero, so this start value cannot pass for one that
        // arrived.
        int32_t value = 0;
        m_layouter.GetSectioningWindow()->GetOwnSubject().GetValueByName(CString(name), value);
        return value;
    }

    SeedingHost m_host;
    CApp_ViewerLayouter_Sectioning m_layouter;
    CApp_ViewerWnd m_window{false, false};
};

TEST_F(SectioningLayouterTest, ItsParametersFollowTheSourceAndTheCursorGroup) {
    const std::vector<CString> names{L"ProgressValue", L"MY_SOURCE", L"XPosition",  L"YPosition",
                                     L"ZPosition",     L"ChannelNr", L"FourthDimNr"};
    const CLSubject& own = m_layouter.GetOwnSubject();
    for (const CString& name : names)
        EXPECT_TRUE(own.HasParam(name)) << name.GetString();
    EXPECT_EQ(m_layouter.GetPositionIds().size(), 5u);
    m_host.Set(m_host.source, CString(L"Experiment/Image"));
    CString source;
    own.GetValue(m_layouter.GetSourceId(), source);
    EXPECT_EQ(source, CString(L"Experiment/Image"));
}

TEST_F(SectioningLayouterTest, SetRectBeforeAttachOnlyStoresTheRectangle) {
    m_layouter.SetRect(RECT{5, 6, 200, 150});
    EXPECT_EQ(m_layouter.GetSectioningWindow(), nullptr);
    EXPECT_EQ(m_layouter.GetRect().right, 200);
    m_window.SetViewer(&m_layouter);
    CSplitterWnd_Sectioning* sectioning = m_layouter.GetSectioningWindow();
    ASSERT_NE(sectioning, nullptr);
    EXPECT_EQ(sectioning->parentWidget(), &m_window);
    m_layouter.SetRect(RECT{10, 20, 210, 170});
    // RECT holds edges and QRect a size: 210 - 10 = 200 wide and 170 - 20 = 150 high.
    EXPECT_EQ(sectioning->geometry(), QRect(10, 20, 200, 150));
}

TEST_F(SectioningLayouterTest, EachAttachMakesANewWindowFromTheCurrentValues) {
    m_window.SetViewer(&m_layouter);
    const CSplitterWnd_Sectioning* first = m_layouter.GetSectioningWindow();
    ASSERT_NE(first, nullptr);
    // A change in the application reaches the window through the layouter.
    m_host.Set(m_host.positions[0], int32_t(17));
    EXPECT_EQ(WindowValue(L"XPosition"), 17);

    m_window.SetViewer(nullptr);
    EXPECT_EQ(m_layouter.GetSectioningWindow(), nullptr);
    // Written while there is no window: the next attach has to bring both values along with the 17
    // from before.
    m_host.Set(m_host.positions[3], int32_t(-1));
    m_host.Set(m_host.positions[1], int32_t(9));
    m_window.SetViewer(&m_layouter);
    ASSERT_NE(m_layouter.GetSectioningWindow(), nullptr);
    EXPECT_EQ(WindowValue(L"ChannelNr"), -1);
    EXPECT_EQ(WindowValue(L"XPosition"), 17);
    EXPECT_EQ(WindowValue(L"YPosition"), 9);
    // The second window has to follow later changes too, not just start with the right values.
    m_host.Set(m_host.positions[0], int32_t(4));
    EXPECT_EQ(WindowValue(L"XPosition"), 4);
}

} // namespace
