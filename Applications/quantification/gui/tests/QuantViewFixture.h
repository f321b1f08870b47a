/*
 * Builds everything a view needs around it: a registered image, a region set, a calculated
 * quantification and a host whose parameters the view observes. SetUp calculates first and
 * registers the result afterwards, Open connects a view and then publishes the description, and
 * TearDown takes the registrations back before the objects go. Tests change the host's parameters
 * through host.Set and the view's own through SetOwn, and read the outcome with Get, Own or
 * Controls.
 */
#pragma once
// What the view tests share: the parameters of a quantifying application that a view binds to, and a
// quantification of a stored two-channel image with the two regions "R1" and "R2", published in the
// quantification manager.

#include "Applications/core/App_GraphParams.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/quantification/App_QuantiCalculation_Histogram.h"
#include "Applications/quantification/gui/App_QuantView.h"
#include "Applications/quantification/tests/QuantificationFixture.h"
#include "automation/reports/App_ROISet.h"
#include "platform/testing/QtTestApp.h"
#include "roi/analyses/tests/AnalysisFixtures.h"
#include "roi/core/ROIContainer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

using SQuantificationDescription = TCApp_ResourceManager<CApp_Quantification>::SResourceDescription;

// The parameters of a quantifying application that the views connect to.
struct CApplicationHost : CLSubjectOwner {
    // The ids returned here are what BindToApplication hands to a view, so a parameter has to be
    // added before its id can be passed on.
    CApplicationHost() : CLSubjectOwner(true) {
        CLSubject& own = GetOwnSubject();
        ids.QuantificationDescription =
            own.AddParamTyped(L"QuantificationDescription", SQuantificationDescription{});
        ids.RangeParam = own.AddParamTyped(L"RangeParam", SApp_RangeParams{});
        ids.LockMarker = own.AddParamTyped(L"LockMarker", false);
        ids.MarkerOptions = own.AddParamTyped(L"MarkerOption", App_Quantification::eMarkerNone);
        ids.GraphChannelSortState = own.AddParamTyped<int32_t>(L"GraphChannelSortState", 0);
        ids.ToolBarToggleState = own.AddParamTyped(L"ToolBarToggleState", SViewToggleState{});
        ids.TableEntries = own.AddParamTyped(L"TableEntries", std::vector<SQuantSelection>{});
        ids.TableReportState = own.AddParamTyped(L"TableReportState", true);
        ids.WebBrowserAdress = own.AddParamTyped(L"WebBrowserAdress", CString(L"about:blank"));
    }
    template <typename T> void Set(uint32_t id, const T& value) {
        CLSubjectFullAccess access = GetFullAccess();
        access->SetValue(id, value);
    }
    template <typename T> T Get(uint32_t id) {
        T value{};
        GetOwnSubject().GetValue(id, value);
        return value;
    }
    SApp_QuantParamIDs ids;
};

// The histogram statistics of the regions alone, without the whole frame.
class CRegionHistogram : public CApp_QuantiCalculation_Histogram {
public:
    bool GetExtraElements(std::vector<SElementDescription>& /*extra*/) override { return false; }
};

// The fixture owns the image, the region set and the quantification, while the managers are given
// plain pointers to them. The members therefore have to outlive their registrations.
class QuantViewFixture : public QuantificationFixture<analysis_testing::AnalysisTest> {
protected:
    void SetUp() override {
        QuantificationFixture<analysis_testing::AnalysisTest>::SetUp();
        platform::testing::EnsureWidgetsApplication();
        ASSERT_TRUE(CreateQuantificationManager());
        // The boxes span x from 0 to 3 and from 4 to 7, so the two regions lie side by side in the
        // 8 pixel wide image without overlapping. The container takes over each region through
        // release().
        for (const auto& [name, x] : {std::pair{L"R1", 0.0}, std::pair{L"R2", 4.0}}) {
            auto roi = analysis_testing::Box(x, 0, x + 3, 3);
            roi->SetName(name);
            m_set.GetROIContainer().AddROI(roi.release());
        }
        m_setId = GetROISetManager().RegisterName(L"regions");
        GetROISetManager().SetObject(m_setId, &m_set);
        m_image = analysis_testing::RawImage({{NDKind::X, 8}, {NDKind::Y, 4}, {NDKind::Channel, 2}}, 1, 8);
        // The values run from 10 to 22 and then start again: sample 12 is 22, sample 13 is 10. The
        // histograms thus have a spread to show.
        WriteSamples<uint8_t>(*m_image, [](size_t i) { return uint8_t(10 + i % 13); });
        m_handle = Images().RegisterImage(L"input");
        Images().SetImage(m_handle, m_image.get());
        m_quantification = std::make_unique<CApp_Quantification>();
        m_quantification->SetCalculation(TCApp_QuantiCalculationDescription<CRegionHistogram>());
        auto* calculation =
            dynamic_cast<CApp_QuantiCalculation_OneImageStandard*>(m_quantification->GetCalculation());
        ASSERT_NE(calculation, nullptr);
        calculation->SetInputImage(uint32_t(m_handle), 0);
        CLSubject selection(true);
        GetROISetById(m_setId, selection);
        calculation->SetROIs(selection);
        m_quantification->UpdateAll();
        // Asked for only after UpdateAll has calculated the elements; 0 would mean that there is
        // no element for these indices.
        m_input = m_quantification->FindElementInfo(0, 0);
        ASSERT_NE(m_input, 0u);
        m_id = GetQuantificationManager()->RegisterName(L"quantification");
        GetQuantificationManager()->SetObject(m_id, m_quantification.get());
    }
    void TearDown() override {
        // Each registration is withdrawn before its object is destroyed, and the manager goes only
        // after the quantification has left it.
        GetQuantificationManager()->Unregister(m_id);
        m_quantification.reset();
        GetROISetManager().Unregister(m_setId);
        Images().RemoveImage(m_handle);
        m_image.reset();
        DestroyQuantificationManager();
        QuantificationFixture<analysis_testing::AnalysisTest>::TearDown();
    }

    // Binds the view to the host and creates it in a window of 800 x 600, then publishes the
    // quantification.
    template <class View> void Open(View& view) {
        // The view is bound and observing before it is created, and the description is published
        // last, so it reaches the view as a change of a parameter it already watches.
        view.BindToApplication(host.ids);
        host.GetOwnChangeManager().AddObserver(&view);
        view.resize(800, 600);
        EXPECT_TRUE(view.Create(nullptr));
        PublishQuantification();
    }
    void PublishQuantification() {
        // The description pairs the id with the quantification's present stamp, so a test that
        // recalculates has to call this again to pass the new stamp on.
        host.Set(host.ids.QuantificationDescription,
                 SQuantificationDescription{m_id, m_quantification->GetStamp()});
    }
    template <class Control> static std::vector<Control*> Controls(CApp_QuantView& view) {
        // Walks the entries in layout order, so the position in the result tells controls of the
        // same type apart.
        std::vector<Control*> found;
        for (const SToolPanelEntry& entry : view.GetToolPanelLayout().entries)
            if (auto* control = dynamic_cast<Control*>(entry.window))
                found.push_back(control);
        return found;
    }
    template <typename T> static T Own(CApp_QuantView& view, uint32_t id) {
        T value{};
        view.GetOwnSubject().GetValue(id, value);
        return value;
    }
    template <typename T> static void SetOwn(CApp_QuantView& view, uint32_t id, const T& value) {
        // The qualified call picks the owner's own access function, whatever a view class declares
        // under that name.
        CLSubjectFullAccess access = view.CLSubjectOwner::GetFullAccess();
        access->SetValue(id, value);
    }
    static CString Path(const std::filesystem::path& path) { return CString::FromUtf8(path.string()); }
    // Shows the view in a host window and keeps its picture under the name in the artifacts folder.
    static void Screenshot(CApp_QuantView& view, const char* fileName) {
        QWidget window;
        window.resize(800, 600);
        view.setParent(&window);
        // Qt hides a widget when its parent changes, so the view has to be shown again after
        // setParent.
        view.show();
        window.show();
        std::filesystem::create_directories(QUANT_GUI_ARTIFACT_DIR);
        EXPECT_TRUE(window.grab().save(QString(QUANT_GUI_ARTIFACT_DIR) + "/" + fileName));
        // A QWidget deletes its children when it is destroyed. The view belongs to the test, so it
        // must leave the local window before that window goes out of scope.
        view.setParent(nullptr);
    }

    CApplicationHost host;
    CApp_ROISet m_set{L"regions", 1};
    int32_t m_setId = 0;
    std::unique_ptr<CNDMultiDimImage> m_image;
    LONG m_handle = 0;
    std::unique_ptr<CApp_Quantification> m_quantification;
    uint32_t m_input = 0;
    int32_t m_id = 0;
};
