/*
 * Carries cytofluorogram settings to an image viewer handed in by the command base classes. The
 * two range commands and the toggle act directly in ExecuteOn. The single-value settings instead
 * give their template base a static pair, Current to read a viewer property and Apply to write the
 * same one. Values go to the viewer as given, and a command with arguments also spells them out in
 * its description.
 */
#include "commands/cmd/CytoCommands.h"

#include "automation/windows/ModelImageViewer.h"

namespace {

// Returns the text by value so that it can be built inside an initializer list, before the base
// class exists. The format must hold exactly one %d, which the int cast matches;
// "CCmdSetCytoFreqScale %d" with 200 gives "CCmdSetCytoFreqScale 200".
CString Described(const wchar_t* format, int32_t value) {
    CString text;
    text.Format(format, int(value));
    return text;
}

} // namespace

CCmdSetCytoGrayScaleRange::CCmdSetCytoGrayScaleRange(int32_t channel, int32_t lower, int32_t upper)
    : CViewerCommand(L""), m_nChannel(channel), m_nLower(lower), m_nUpper(upper) {
    // Replaces the empty description given to the base. Channel 1 with bounds 10 and 200 reads
    // "CCmdSetCytoGrayScaleRange 1 10 200".
    m_sDescription.Format(L"CCmdSetCytoGrayScaleRange %d %d %d", int(channel), int(lower), int(upper));
}

void CCmdSetCytoGrayScaleRange::ExecuteOn(CModelImageViewer& viewer) {
    viewer.SetCytoGrayScaleRange(m_nChannel, m_nLower, m_nUpper);
}

CCmdSetCytoFreqRange::CCmdSetCytoFreqRange(int32_t lower, int32_t upper)
    : CViewerCommand(L""), m_nLower(lower), m_nUpper(upper) {
    m_sDescription.Format(L"CCmdSetCytoFreqRange %d %d", int(lower), int(upper));
}

void CCmdSetCytoFreqRange::ExecuteOn(CModelImageViewer& viewer) {
    // Both bounds travel in one call, so this command never pairs a new bound with an old one.
    viewer.SetCytoFreqRange(m_nLower, m_nUpper);
}

CCmdSetCytoColorMode::CCmdSetCytoColorMode(int32_t mode)
    : CViewerSettingCommand(Described(L"CCmdSetCytoColorMode %d", mode), mode) {}

int32_t CCmdSetCytoColorMode::Current(CModelImageViewer& viewer) {
    return viewer.GetCytoColorMode();
}

void CCmdSetCytoColorMode::Apply(CModelImageViewer& viewer, int32_t mode) {
    viewer.SetCytoColorMode(mode);
}

CCmdSetCytoCLutSmoothing::CCmdSetCytoCLutSmoothing(bool smoothing)
    : CViewerSettingCommand(Described(L"CCmdSetCytoCLutSmoothing %d", smoothing), smoothing) {}

bool CCmdSetCytoCLutSmoothing::Current(CModelImageViewer& viewer) {
    return viewer.GetCytoCLutSmoothing();
}

void CCmdSetCytoCLutSmoothing::Apply(CModelImageViewer& viewer, bool smoothing) {
    viewer.SetCytoCLutSmoothing(smoothing);
}

CCmdSetCytoBinaryCLutName::CCmdSetCytoBinaryCLutName(const CString& name)
    : CViewerSettingCommand(L"CCmdSetCytoBinaryCLutName " + name, name) {}

CString CCmdSetCytoBinaryCLutName::Current(CModelImageViewer& viewer) {
    return viewer.GetCytoBinaryCLutName();
}

void CCmdSetCytoBinaryCLutName::Apply(CModelImageViewer& viewer, const CString& name) {
    viewer.SetCytoBinaryCLutName(name);
}

CCmdSetCytoFrequencyCLutName::CCmdSetCytoFrequencyCLutName(const CString& name)
    : CViewerSettingCommand(L"CCmdSetCytoFrequencyCLutName " + name, name) {}

CString CCmdSetCytoFrequencyCLutName::Current(CModelImageViewer& viewer) {
    return viewer.GetCytoFrequencyCLutName();
}

void CCmdSetCytoFrequencyCLutName::Apply(CModelImageViewer& viewer, const CString& name) {
    viewer.SetCytoFrequencyCLutName(name);
}

CCmdSetCytoFreqScale::CCmdSetCytoFreqScale(int32_t scale)
    : CViewerSettingCommand(Described(L"CCmdSetCytoFreqScale %d", scale), scale) {}

int32_t CCmdSetCytoFreqScale::Current(CModelImageViewer& viewer) {
    return viewer.GetCytoFreqScale();
}

void CCmdSetCytoFreqScale::Apply(CModelImageViewer& viewer, int32_t scale) {
    viewer.SetCytoFreqScale(scale);
}

bool CCmdToggleCytoFreqAutoScale::IsChecked(const NMHDR* context) {
    // The check mark is read from the viewer on each query, since the command holds no state that
    // could show it.
    return ContextViewerIs(context, [](CModelImageViewer& viewer) { return viewer.IsCytoFreqAutoScale(); });
}

void CCmdToggleCytoFreqAutoScale::ExecuteOn(CModelImageViewer& viewer) {
    viewer.ToggleCytoFreqAutoScale();
}

CCmdSetCyto3DRenderQuality::CCmdSetCyto3DRenderQuality(int32_t quality)
    : CViewerSettingCommand(Described(L"CCmdSetCyto3DRenderQuality %d", quality), quality) {}

int32_t CCmdSetCyto3DRenderQuality::Current(CModelImageViewer& viewer) {
    return viewer.GetCyto3DRenderQuality();
}

void CCmdSetCyto3DRenderQuality::Apply(CModelImageViewer& viewer, int32_t quality) {
    viewer.SetCyto3DRenderQuality(quality);
}

CCmdSetCytoVisibleElements::CCmdSetCytoVisibleElements(int32_t elements)
    : CViewerSettingCommand(Described(L"CCmdSetCytoVisibleElements %d", elements), elements) {}

int32_t CCmdSetCytoVisibleElements::Current(CModelImageViewer& viewer) {
    // The cast brings the element bits to the signed type the template compares and stores; Apply
    // casts them back.
    return int32_t(viewer.GetCytoVisibleElements());
}

void CCmdSetCytoVisibleElements::Apply(CModelImageViewer& viewer, int32_t elements) {
    // The value is the whole set, not a change to it: 11 (1 + 2 + 8) asks for plot, axes and
    // histograms, and leaves out the colour tables even if they were shown before.
    viewer.SetCytoVisibleElements(uint32_t(elements));
}
