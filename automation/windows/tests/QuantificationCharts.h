#pragma once
// Quantification charts whose results a test makes: curves of known samples, collections of them, and
// the views of a quantification window made from them.

#include "Applications/core/MIVProgressReporter.h"
#include "Applications/core/QuantificationViews.h"
#include "automation/windows/ModelQuantificationViewer.h"
#include "imagemodel/NDImageCollection.h"
#include "numerics/imagecore/tests/StoredImages.h"

#include <functional>
#include <string>

namespace quantification_testing {

// A profile along x from 0 to length metres stored with that many bytes (1, 2 or 4) per sample, each
// sample s scaled to the width so that its value is s at every width.
inline CNDMultiDimImage* CurveOfWidth(const std::vector<uint32_t>& samples, int32_t bytes,
                                      const wchar_t* name = L"Curve", double length = 4e-6) {
    auto image =
        StoredImage({{NDKind::X, uint32_t(samples.size()), Q(0, L"m"), Q(length, L"m")}}, bytes, 8 * bytes);
    image->GetDescription()->GetSampleDescription().SetRange(CQuantityRange(Q(0, L""), Q(256, L"")));
    const uint32_t scale = 1u << (8 * (bytes - 1));
    WriteIntegerSamples(*image, bytes, [&](size_t i) { return samples[i] * scale; });
    image->SetNameAndComment(name, L"");
    return image.release();
}

// The 8-bit profile.
inline CNDMultiDimImage* Curve(const std::vector<uint32_t>& samples, const wchar_t* name = L"Curve",
                               double length = 4e-6) {
    return CurveOfWidth(samples, 1, name, length);
}

// A profile of 16-bit samples that count in ones up to 65536, named "Counts" as a histogram's are.
inline CNDMultiDimImage* CountsCurve(const std::vector<uint32_t>& samples) {
    auto image = StoredImage({{NDKind::X, uint32_t(samples.size()), Q(0, L"m"), Q(4e-6, L"m")}}, 2, 16);
    CNDSampleDescription& description = image->GetDescription()->GetSampleDescription();
    description.SetRange(CQuantityRange(Q(0, L""), Q(65536, L"")));
    description.SetQuantityName(L"Counts");
    WriteIntegerSamples(*image, 2, [&](size_t i) { return samples[i]; });
    image->SetNameAndComment(L"Curve", L"");
    return image.release();
}

inline CNDImageCollection* Collection(std::vector<CNDAImage*> members, const wchar_t* name = L"") {
    auto* collection = new CNDImageCollection();
    for (CNDAImage* member : members)
        collection->Add(member);
    collection->SetNameAndComment(name, L"");
    return collection;
}

// A chart whose result the test makes; each curve gets the statistics "Length" and "Mean Amplitude".
class CGivenChart : public CMQVQuantificationChart {
public:
    using ResultMaker = std::function<CNDAImage*()>;
    CGivenChart(ResultMaker make, int32_t panes) : m_make(std::move(make)), m_panes(panes) {}

    CString GetTitle() const override { return L"Profile "; }
    int32_t GetImagePaneCount() const override { return m_panes; }
    // Notes how the last calculation was reported.
    void Analyse(CMIVContext& context, CMIVProgressReporter* progress) override {
        reported = progress && progress->IsShown();
        reportedText = progress ? progress->GetText() : CString();
        CMQVQuantificationChart::Analyse(context, progress);
    }

    bool reported = false;
    CString reportedText;

protected:
    CNDAImage* CreateResult(CMIVContext&) override { return m_make ? m_make() : nullptr; }
    void ComputeStatistics(std::vector<CParameterPool>& pools, CNDMultiDimImage& curve, int32_t,
                           int32_t element) override {
        CNDDimensionSingle first;
        curve.GetDimension(0, first);
        pools.push_back({CParameter(L"Length", first.GetRange().GetMaximum()),
                         CParameter(L"Mean Amplitude", Q(10.0 * (element + 1), L""))});
    }

private:
    ResultMaker m_make;
    int32_t m_panes;
};

class CTableOnly : public CMQVQuantification {
public:
    CString GetTitle() const override { return L"Area based Analysis"; }
};

// The quantification windows made from now on: the profile and the on-line time course get a chart
// whose result comes from the maker, with that many panes; the area analysis a table.
inline void UseGivenCharts(CGivenChart::ResultMaker make, int32_t panes) {
    CModelQuantificationViewer::SetViewCreator([make, panes](const char* name) -> std::unique_ptr<CMQVBase> {
        const std::string view(name);
        if (view == "CMQVProfile" || view == "CMQVOnLineCharting")
            return std::make_unique<CGivenChart>(make, panes);
        if (view == "CMQVAreaAnalysis")
            return std::make_unique<CTableOnly>();
        return nullptr;
    });
}

} // namespace quantification_testing
