#pragma once
// What the calculation tests share: a published ROI set whose regions a calculation takes, images
// registered with the image manager, and a quantification that runs one calculation over them.

#include "Applications/core/QuantificationManager.h"
#include "Applications/quantification/App_QuantiCalculation.h"
#include "Applications/quantification/tests/QuantificationFixture.h"

#include "automation/reports/App_ROISet.h"
#include "roi/analyses/tests/AnalysisFixtures.h"
#include "roi/core/ROIContainer.h"

#include <gtest/gtest.h>

class CalculationTest : public QuantificationFixture<analysis_testing::AnalysisTest> {
protected:
    void SetUp() override {
        QuantificationFixture<analysis_testing::AnalysisTest>::SetUp();
        m_setId = GetROISetManager().RegisterName(L"regions");
        GetROISetManager().SetObject(m_setId, &m_set);
    }
    void TearDown() override {
        m_quantification.reset();
        GetROISetManager().Unregister(m_setId);
        for (const LONG handle : m_handles)
            Images().RemoveImage(handle);
        m_images.clear();
        QuantificationFixture<analysis_testing::AnalysisTest>::TearDown();
    }
    // Returns the region as the set holds it.
    CROI* AddRegion(std::unique_ptr<CROI> roi, const wchar_t* name) {
        roi->SetName(name);
        CROI* held = roi.get();
        m_set.GetROIContainer().AddROI(roi.release());
        return held;
    }
    // The image stays the fixture's; the handle is removed at the end.
    LONG Register(std::unique_ptr<CNDMultiDimImage> image, const wchar_t* name = L"input") {
        const LONG handle = Images().RegisterImage(name);
        Images().SetImage(handle, image.get());
        m_handles.push_back(handle);
        m_images.push_back(std::move(image));
        return handle;
    }
    template <class Calculation> Calculation& Create() {
        m_quantification = std::make_unique<CApp_Quantification>();
        m_quantification->SetCalculation(TCApp_QuantiCalculationDescription<Calculation>());
        return *dynamic_cast<Calculation*>(m_quantification->GetCalculation());
    }
    // The set's regions as the calculation's, as the quantification's validator hands them over.
    void SelectRegions(CApp_QuantiCalculation_Standard& calculation) const {
        CLSubject selection(true);
        GetROISetById(m_setId, selection);
        calculation.SetROIs(selection);
    }
    CLSubject Results(int roi = 0, int channel = 0) const {
        CLSubject values(true);
        COLORREF colour = 0;
        bool updated = false;
        m_quantification->GetElementData(m_quantification->FindElementInfo(channel, roi), values, colour,
                                         updated);
        return values;
    }
    CNDMultiDimImage* ResultImage(LONG index = 0, int roi = 0, int channel = 0) const {
        const auto* element =
            m_quantification->GetElementInfo(m_quantification->FindElementInfo(channel, roi));
        return element && element->GetResultImages().GetCount() > index
                   ? element->GetResultImages().GetImage(index)
                   : nullptr;
    }
    static CString Text(const CLSubject& values, const CString& name) {
        CString text;
        values.GetValueByName(name, text);
        return text;
    }

    CApp_ROISet m_set{L"regions", 1};
    int32_t m_setId = 0;
    std::vector<std::unique_ptr<CNDMultiDimImage>> m_images;
    std::vector<LONG> m_handles;
    std::unique_ptr<CApp_Quantification> m_quantification;
};
