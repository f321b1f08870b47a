// An image window driven through ImageWindow by name, as a macro drives it.

#include "automation/windows/ModelQuantificationViewer.h"
#include "automation/windows/tests/WindowModelFixture.h"
#include "platform/com/testing/Automation.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <filesystem>

namespace {

using documents_testing::DispatchOf;
using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::Outcome;
using platform::com::testing::PutProperty;
using window_testing::UpdateRecorder;
using window_testing::WindowModelTest;

class ImageWindowAutomationTest : public WindowModelTest {
protected:
    void SetUp() override {
        WindowModelTest::SetUp();
        // Three channels, so that a ratio and a second channel have something to show.
        m_viewer = &NewWindow(16, 16, 3);
        m_window = DispatchOf(m_viewer);
    }
    // The window's channel images go back to the store before it closes.
    void TearDown() override {
        m_window.Release();
        WindowModelTest::TearDown();
    }
    Outcome Put(const char16_t* property, const COleVariant& value) {
        return PutProperty(m_window.Get(), property, value);
    }
    LONG Get(const char16_t* property) {
        Outcome outcome = GetProperty(m_window.Get(), property);
        EXPECT_EQ(outcome.hr, S_OK);
        return outcome.result.lVal;
    }
    Outcome Call(const char16_t* method, const std::vector<COleVariant>& arguments = {}) {
        return CallByName(m_window.Get(), method, DISPATCH_METHOD, arguments);
    }

    CModelImageViewer* m_viewer = nullptr;
    CComPtr<IDispatch> m_window;
};

TEST_F(ImageWindowAutomationTest, RefusedValuesReachTheClientAsTheApplicationsErrors) {
    const struct {
        const char16_t* property;
        LONG value;
        const wchar_t* text;
    } refused[] = {
        // The enumeration lists the plateau, which the window cannot show.
        {u"Option25DMethod", 3, L"25DMethod not supported!"},
        {u"RenderingMethod", 3, L"RenderingMethod not supported!"},
        {u"CalculationMethod", 32, L"CalculationMethod not supported!"},
        {u"OptionOverlayMethod", 5, L"OverlayMethod not supported!"},
        {u"OptionTopoMethod", 2, L"TopoMethod not supported!"},
        {u"Option3DProjectionType", -1, L"ProjectionType not supported!"},
    };
    for (const auto& c : refused) {
        const LONG before = Get(c.property);
        Outcome outcome = Put(c.property, COleVariant(c.value));
        EXPECT_EQ(outcome.hr, DISP_E_EXCEPTION) << c.text;
        EXPECT_EQ(outcome.description, c.text);
        EXPECT_EQ(outcome.source, L"Mirell.Application");
        EXPECT_EQ(Get(c.property), before) << c.text;
    }
    Outcome unknown = Call(u"SelectImage", {COleVariant(L"x")});
    EXPECT_EQ(unknown.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(unknown.description, L"No image with name \"x\" found!");

    // Accepted values are read back as set.
    const struct {
        const char16_t* property;
        LONG value;
    } accepted[] = {
        {u"Option25DMethod", 2},     {u"RenderingMethod", 4},  {u"CalculationMethod", 4},
        {u"OptionOverlayMethod", 4}, {u"OptionTopoMethod", 1}, {u"Option3DProjectionType", 1},
    };
    for (const auto& c : accepted) {
        EXPECT_EQ(Put(c.property, COleVariant(c.value)).hr, S_OK);
        EXPECT_EQ(Get(c.property), c.value);
    }
}

TEST_F(ImageWindowAutomationTest, OnlyVariantTrueCountsAsTrue) {
    const struct {
        const char16_t* property;
        LONG value;
        LONG read;
    } cases[] = {
        {u"Tiled", -1, -1},   {u"Tiled", 1, 0},   {u"Tiled", 0, 0},
        {u"Gallery", -1, -1}, {u"Gallery", 1, 0}, {u"Gallery", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Put(c.property, COleVariant(c.value)).hr, S_OK);
        EXPECT_EQ(Get(c.property), c.read) << c.value;
    }
    EXPECT_EQ(m_viewer->GetState().GetLayoutMode(), CMIVState::kLayoutSingle);
    EXPECT_EQ(m_viewer->GetState().GetTilingFlags(), CMIVState::kNotTiled);
}

TEST_F(ImageWindowAutomationTest, ADisplayFlagChangesAndRefreshesOnlyWhenItDiffers) {
    m_viewer->GetState().SetOverlayFlags(CMIVState::kFlagOverlay);
    {
        UpdateRecorder recorder;
        EXPECT_EQ(Put(u"ShowOverlay", COleVariant(LONG(-1))).hr, S_OK);
        EXPECT_EQ(recorder.count, 0);
        EXPECT_EQ(Get(u"ShowOverlay"), -1);
    }
    UpdateRecorder recorder;
    EXPECT_EQ(Put(u"ShowOverlay", COleVariant(LONG(1))).hr, S_OK);
    EXPECT_GT(recorder.count, 0);
    EXPECT_EQ(Get(u"ShowOverlay"), 0);
    EXPECT_EQ(Put(u"ShowRatio", COleVariant(LONG(-1))).hr, S_OK);
    EXPECT_EQ(m_viewer->GetState().GetOverlayFlags(), CMIVState::kFlagRatio);
    EXPECT_EQ(Get(u"ShowRatio"), -1);
    EXPECT_EQ(Get(u"ShowCytofluorogram2D"), 0);
}

TEST_F(ImageWindowAutomationTest, EnableChannelFlipsOnlyAChannelInTheOtherState) {
    m_viewer->GetState().SetTileMode(CMIVState::kTiled);
    m_viewer->GetState().SetChannelMask(0x1);
    {
        UpdateRecorder recorder;
        EXPECT_EQ(Call(u"EnableChannel", {COleVariant(LONG(1)), COleVariant(LONG(-1))}).hr, S_OK);
        EXPECT_EQ(recorder.count, 0);
        EXPECT_EQ(m_viewer->GetState().GetChannelMask(), 0x1u);
    }
    EXPECT_EQ(Call(u"EnableChannel", {COleVariant(LONG(2)), COleVariant(LONG(-1))}).hr, S_OK);
    EXPECT_EQ(m_viewer->GetState().GetChannelMask(), 0x3u);
    // Not VARIANT_TRUE: the channel goes off.
    EXPECT_EQ(Call(u"EnableChannel", {COleVariant(LONG(1)), COleVariant(LONG(1))}).hr, S_OK);
    EXPECT_EQ(m_viewer->GetState().GetChannelMask(), 0x2u);
}

TEST_F(ImageWindowAutomationTest, FramesCountFromOne) {
    AddImage(*m_viewer->GetExperiment(), L"Stack", {{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Z, 4}});
    m_viewer->SelectImage(L"Stack");
    m_viewer->UpdateGUI();
    EXPECT_EQ(Get(u"SelectedFrame"), 1);
    EXPECT_EQ(Put(u"SelectedFrame", COleVariant(LONG(3))).hr, S_OK);
    EXPECT_EQ(m_viewer->GetCurrentSlice(), 2);
    EXPECT_EQ(Call(u"SelectLastFrame").hr, S_OK);
    EXPECT_EQ(Get(u"SelectedFrame"), 4);
    EXPECT_EQ(Call(u"SelectFirstFrame").hr, S_OK);
    EXPECT_EQ(m_viewer->GetCurrentSlice(), 0);
}

TEST_F(ImageWindowAutomationTest, ObjectsTheWindowHandsOut) {
    Outcome image = GetProperty(m_window.Get(), u"Image");
    EXPECT_EQ(image.hr, S_OK);
    EXPECT_TRUE(image.result.vt == VT_EMPTY || (image.result.vt == VT_DISPATCH && !image.result.pdispVal));

    Outcome sets = GetProperty(m_window.Get(), u"ROISets");
    ASSERT_EQ(sets.hr, S_OK);
    ASSERT_EQ(sets.result.vt, VT_DISPATCH);
    EXPECT_EQ(GetProperty(sets.result.pdispVal, u"Count").result.lVal, 21);

    // Without a quantification there is no quantification view.
    IDispatch* quantification = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(m_viewer->get_Quantification(&quantification), E_FAIL);
    EXPECT_EQ(quantification, nullptr);
    EXPECT_EQ(m_viewer->get_ROISets(nullptr), E_POINTER);

    EXPECT_EQ(Call(u"Print").hr, DISP_E_EXCEPTION);
    CComPtr<IUnknown> typed;
    EXPECT_EQ(m_window->QueryInterface(IID_ImageWindowInterface, reinterpret_cast<void**>(typed.Put())),
              S_OK);
}

TEST_F(ImageWindowAutomationTest, QuantificationUpdateAndRefresh) {
    EXPECT_EQ(Call(u"SetQuantificationMethod", {COleVariant(LONG(4))}).hr, S_OK);
    EXPECT_EQ(m_viewer->GetState().GetQuantificationMethod(), 4);
    ASSERT_NE(m_viewer->GetQuantificationView(), nullptr);
    EXPECT_EQ(m_viewer->GetQuantificationView()->GetQuantificationMethod(), 4);
    UpdateRecorder recorder;
    EXPECT_EQ(Call(u"Update").hr, S_OK);
    EXPECT_GT(recorder.count, 0);
    EXPECT_EQ(Call(u"Refresh").hr, S_OK);
}

TEST_F(ImageWindowAutomationTest, AnExportWithoutDataTellsSoAndWritesNothing) {
    platform::testing::MessageBoxRecorder boxes;
    const std::filesystem::path file = HermeticTest::Root() / "quantification.txt";
    const COleVariant path(CString::FromUtf8(file.string()).GetString());

    Outcome withoutView = Call(u"ExportQuantificationData", {path});
    EXPECT_EQ(withoutView.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(withoutView.description, L"No Data to export");

    // The view has no chart result to write yet: the user is told, as after a command.
    ASSERT_EQ(Call(u"SetQuantificationMethod", {COleVariant(LONG(0))}).hr, S_OK);
    EXPECT_EQ(Call(u"ExportQuantificationData", {path}).hr, S_OK);
    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, L"No Data to export");
    EXPECT_EQ(shown[0].caption, L"Export");
    EXPECT_EQ(shown[0].style, UINT(MB_OK | MB_ICONINFORMATION));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(ImageWindowAutomationTest, CloseTellsWhetherTheWindowClosed) {
    CModelExperiment& experiment = *m_viewer->GetExperiment();
    auto& views = *dynamic_cast<CModelViews*>(experiment.GetWindows());
    ASSERT_TRUE(views.OpenImageWindow());
    ASSERT_EQ(views.GetChildCount(), 2);
    const CComPtr<IDispatch> second = DispatchOf(views.GetWindow(1));
    EXPECT_EQ(CallByName(second.Get(), u"Close", DISPATCH_METHOD, {}).hr, S_OK);
    EXPECT_EQ(views.GetChildCount(), 1);

    // A window outside a window collection cannot close; the macro learns it and goes on.
    auto* loose = new CModelImageViewer(&experiment);
    EXPECT_EQ(CallByName(DispatchOf(loose).Get(), u"Close", DISPATCH_METHOD, {}).hr, S_FALSE);
    loose->Release();
}

} // namespace
