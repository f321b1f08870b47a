/*
 * Checks how a viewer's curve colours follow a colour list held in a subject. The host owns two
 * parameters, a curve count and the list; a viewer is given their ids, added to the host's change
 * manager and started. From then on a write through the host reaches the viewer's update, and the
 * tests compare its colours with the list or with the default of GetCurveColor.
 */
#include "Applications/framework/App_TransferFunctionViewer.h"

#include "foundation/LSubject.h"
#include "foundation/LSubjectOwner.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/testing/QtTestApp.h"
#include "store/client/testing/RealVessamoService.h"

#include <gtest/gtest.h>

namespace {

// Curves follow the count the host writes; the base sets their colours from the list.
class CountingViewer : public CApp_TransferFunctionViewer {
public:
    // The ids passed in are ignored and the count is read afresh on each update. If there is no
    // subject or the value cannot be read, the curves stay as they are, but FinishCurves still
    // runs.
    void OnUpdate(const std::vector<uint32_t>&) override {
        int32_t count = 0;
        if (CLSubject* subject = Subject(); subject && subject->GetValue(GetCurveParameterId(), count)) {
            SetCurveCount(count);
            for (int32_t i = 0; i < count; ++i)
                GetCurves().GetEntry(i);
        }
        FinishCurves();
    }
};

struct CurveHost : CLSubjectOwner {
    CurveHost() : CLSubjectOwner(true) {
        curves = GetOwnSubject().AddParamTyped<int32_t>(L"Curves", 2);
        colours = GetOwnSubject().AddParamTyped<CLSubject>(L"Colours", CLSubject());
    }
    // The colours are named "0", "1" and so on in their order and written as one new list, so a
    // shorter list leaves no entries of a longer one behind.
    void SetColours(std::initializer_list<uint32_t> values) {
        CLSubject list;
        int n = 0;
        for (uint32_t value : values)
            list.AddParamTyped<uint32_t>(CString(std::to_wstring(n++).c_str()), value);
        GetFullAccess()->SetValue(colours, list);
    }
    // Both members hold parameter ids; the values themselves live in the host's subject.
    uint32_t curves;
    uint32_t colours;
};

class TransferFunctionViewerTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    TransferFunctionViewerTest() : RealVessamoServiceTest(u"Applications_framework_tests") {}
    void SetUp() override {
        RealVessamoServiceTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
    }
};

TEST_F(TransferFunctionViewerTest, WithoutAColourListTheCurvesKeepTheirColours) {
    CurveHost host;
    // Declared after the host and so destroyed before it, while the change manager that knows the
    // viewer still exists.
    CountingViewer viewer;
    // The colour id is left out here, so the list written further down is one the viewer was never
    // told about.
    viewer.SetParameterIds(host.curves);
    host.GetOwnChangeManager().AddObserver(&viewer);
    viewer.Start();
    ASSERT_EQ(viewer.GetCurveCount(), 2);
    EXPECT_EQ(viewer.GetCurves().GetColor(0), GetCurveColor(0));
    EXPECT_EQ(viewer.GetCurves().GetColor(1), GetCurveColor(1));
    host.SetColours({RGB(1, 2, 3), RGB(4, 5, 6)});
    EXPECT_EQ(viewer.GetCurves().GetColor(0), GetCurveColor(0));
}

TEST_F(TransferFunctionViewerTest, AListOfMoreColoursThanCurvesSetsOnlyTheExistingCurves) {
    CurveHost host;
    CountingViewer viewer;
    viewer.SetParameterIds(host.curves, host.colours);
    host.GetOwnChangeManager().AddObserver(&viewer);
    viewer.Start();
    // Four colours meet two curves: the first two are used and the others wait in the list.
    host.SetColours({RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), RGB(10, 11, 12)});
    EXPECT_EQ(viewer.GetCurves().GetColor(0), RGB(1, 2, 3));
    EXPECT_EQ(viewer.GetCurves().GetColor(1), RGB(4, 5, 6));
    // The curve list keeps spare entries; a colour reaches only the curves shown.
    EXPECT_EQ(viewer.GetCurves().GetColor(2), GetCurveColor(2));
    // A new curve count takes the list's colours at once.
    host.GetFullAccess()->SetValue(host.curves, int32_t{3});
    // The list was not written again; its third entry, there since SetColours, is used as soon as
    // a third curve exists.
    EXPECT_EQ(viewer.GetCurves().GetColor(2), RGB(7, 8, 9));
}

} // namespace
