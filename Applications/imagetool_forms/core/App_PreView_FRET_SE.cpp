/*
 * Previews a calculation that turns three channels into one picture. The constructor creates the
 * preview's own parameters, ConnectParams ties them to the caller's, and OnConnected has the
 * validator watch them. A render views the band with all its channels at once, smooths it if
 * asked, runs the calculation with the current parameter values and shows the outcome through the
 * first look-up table. Intermediate images stay in m_fields until the next render or release.
 */
#include "Applications/imagetool_forms/core/App_PreView_FRET_SE.h"

#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/NDILToolCPFRETSensCalc.h"
#include "imagetools/processing/NDILToolCPLinearFiltering.h"

#include <array>

namespace {

constexpr uint32_t kFRETChannels = 3;
constexpr int32_t kSmoothing = 0;
constexpr int32_t kFilterKernel = 7;

// The parameters in the order the binding record names them.
constexpr std::array<const wchar_t*, 11> kBoundNames = {
    L"Threshold_A",  L"Threshold_B",     L"Threshold_C", L"Background_A", L"Background_B", L"Background_C",
    L"OutputFactor", L"FilterBeforCalc", L"FactorA",     L"FactorB",      L"FactorC"};

} // namespace

CApp_PreView_FRET_SE::CApp_PreView_FRET_SE(bool floatResult)
    : CApp_PreView(true, false, false), m_floatResult(floatResult) {
    CLSubject& own = GetOwnSubject();
    // The order of creation here is free, since the ids are collected afterwards by name.
    for (const wchar_t* name :
         {L"Threshold_A", L"Threshold_B", L"Threshold_C", L"Background_A", L"Background_B", L"Background_C",
          L"FactorA", L"FactorB", L"FactorC", L"OutputFactor"})
        own.AddParamTyped<double>(name, 0.0);
    own.AddParamTyped<bool>(L"FilterBeforCalc", true);
    for (const wchar_t* name : kBoundNames)
        m_ownIds.push_back(own.FindParamByName(name)->GetId());
}

void CApp_PreView_FRET_SE::ConnectParams(const SConnectIds& ids) {
    ConnectParam(ids.imageDescription, ids.dataStatus, ids.enabled);
    // Must follow kBoundNames entry by entry. The output factor, for example, is at index 6 in
    // both and the filter switch at index 7.
    const std::array<uint32_t, 11> parentIds = {
        ids.thresholds[0],  ids.thresholds[1],  ids.thresholds[2], ids.backgrounds[0],
        ids.backgrounds[1], ids.backgrounds[2], ids.outputFactor,  ids.filterBeforeCalculation,
        ids.factors[0],     ids.factors[1],     ids.factors[2]};
    for (size_t i = 0; i < parentIds.size(); ++i)
        ConnectSubjectID(parentIds[i], m_ownIds[i]);
}

void CApp_PreView_FRET_SE::OnConnected() {
    CApp_PreView::OnConnected();
    GetValidator()->SetDimensionLimit(NDKind::Channel, 1);
    // These are the preview's own ids, so they exist from construction on, whatever the parameters
    // are connected to.
    for (uint32_t id : m_ownIds)
        GetValidator()->WatchParam(id);
}

CQuantityRange CApp_PreView_FRET_SE::GetValueRange() const {
    CQuantityRange range;
    // The same flag selects the calculation's mode in ProcessImages, so the range and the mode
    // have to be changed together.
    range.Set(0.0, m_floatResult ? 1.0 : 4095.0, L"");
    return range;
}

double CApp_PreView_FRET_SE::Read(const wchar_t* name) const {
    double value = 0.0;
    // The cast is needed because GetOwnSubject is not const; the value is only read. If the lookup
    // writes nothing, the result stays 0.0.
    const_cast<CApp_PreView_FRET_SE*>(this)->GetOwnSubject().GetValueByName(name, value);
    return value;
}

// The channel selection is ignored, because the calculation needs all three channels whichever of
// them are switched on.
bool CApp_PreView_FRET_SE::Render(const CLSubject&, const CLSubject& position, int32_t firstLine,
                                  int32_t lastLine, SIZE targetSize, SPreViewRenderResult& result) {
    if (m_rendering)
        return false;
    m_rendering = true;
    m_fields.Release();
    result = SPreViewRenderResult();
    const bool rendered = RenderBand(position, firstLine, lastLine, targetSize, result);
    // Lowered first so that the ReleaseRender call below really frees what a failed render left
    // behind.
    m_rendering = false;
    if (!rendered) {
        ReleaseRender();
        result = SPreViewRenderResult();
    }
    return rendered;
}

void CApp_PreView_FRET_SE::ReleaseRender() {
    if (!m_rendering)
        m_fields.Release();
}

bool CApp_PreView_FRET_SE::RenderBand(const CLSubject& position, int32_t firstLine, int32_t lastLine,
                                      SIZE targetSize, SPreViewRenderResult& result) {
    CNDMultiDimImage* image = GetImage();
    if (!image)
        return false;
    const CImageAnalyser analyser(image);
    CNDDimensionSingle channels;
    SPreViewBand band;
    // Exactly three channels are required; an image with two or four renders nothing, as does one
    // without a channel dimension.
    if (!analyser.FindDimension(NDKind::Channel, channels) || channels.GetSize() != kFRETChannels ||
        !FitPreViewBand(analyser, position, firstLine, lastLine, targetSize, IsReducedToWindow(), band))
        return false;
    // Only x and y are reduced. The channel dimension keeps its full size and stride, so the one
    // view reaches the same band in all three channels.
    CNDMultiDimImage* view =
        m_fields.Keep(CreateBandView(analyser, band.byteOffset, {band.x, band.y, channels}));
    CNDMultiDimImage* calculated = view ? ProcessImages(*view) : nullptr;
    const CNDLUTAttachment luts = GetPreviewLUTs();
    if (!calculated || luts.GetSize() < 1)
        return false;
    // There is one picture and hence one table, so Finish takes its single-image path and hands
    // the table out with the samples instead of applying it.
    CNDLookUpTable* table = m_fields.AddLUT(luts.ElementAt(0), *image);
    return m_fields.Finish({calculated}, {table}, band, targetSize, result);
}

CNDMultiDimImage* CApp_PreView_FRET_SE::ProcessImages(CNDMultiDimImage& band) {
    CNDMultiDimImage* source = &band;
    // Stays true if the lookup writes nothing, which matches the parameter's initial value.
    bool filter = true;
    GetOwnSubject().GetValueByName(L"FilterBeforCalc", filter);
    if (filter) {
        CNDILToolCPLinearFiltering smoothing;
        smoothing.SetFilterType(kSmoothing);
        // The filter works on the reduced band, not on the full slice, so the same kernel covers a
        // larger part of the picture the more often the band was halved.
        smoothing.SetKernelSize(kFilterKernel);
        smoothing.SetSharpFactor(0.0);
        // Limited to the picture plane, since smoothing along the channel dimension would mix the
        // three signals before the calculation separates them.
        smoothing.SetFilterDOFs({NDKind::X, NDKind::Y});
        // The smoothed copy is owned by m_fields, so source remains valid through the second tool
        // run. A failed filter ends the render rather than falling back to unsmoothed samples.
        source = m_fields.RunTool(smoothing, band);
        if (!source)
            return nullptr;
    }
    // Read anew for each render, so a changed parameter takes effect with the next one.
    SFRETSensParameters parameters;
    parameters.factorA = Read(L"FactorA");
    parameters.factorB = Read(L"FactorB");
    parameters.factorC = Read(L"FactorC");
    parameters.backgroundA = Read(L"Background_A");
    parameters.backgroundB = Read(L"Background_B");
    parameters.backgroundC = Read(L"Background_C");
    parameters.thresholdA = Read(L"Threshold_A");
    parameters.thresholdB = Read(L"Threshold_B");
    parameters.thresholdC = Read(L"Threshold_C");
    parameters.scale = Read(L"OutputFactor");
    parameters.emissionMode = m_floatResult ? FALSE : TRUE;
    CNDILToolCPFRETSensCalc calculation;
    calculation.SetParameters(parameters);
    return m_fields.RunTool(calculation, *source);
}
