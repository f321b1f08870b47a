#pragma once
// How the image window builds and shows its cytofluorogram: the grey-value range of a channel, the
// visible frequencies, the colouring and its tables, the frequency scale, the 2-D elements and the
// 3-D rendering quality. The multicolor option pages queue them; each acts on the active window.

#include "commands/cmd/ViewerCommand.h"

// The grey values of one channel that go into the cytofluorogram, in the shown image's sample depth.
class CCmdSetCytoGrayScaleRange : public CViewerCommand {
public:
    CCmdSetCytoGrayScaleRange(int32_t channel, int32_t lower, int32_t upper);
    CCommand* Clone() override { return new CCmdSetCytoGrayScaleRange(m_nChannel, m_nLower, m_nUpper); }
    bool CanExecute(const NMHDR* context) override { return ContextViewer(context) != nullptr; }
    int32_t GetChannel() const { return m_nChannel; }
    int32_t GetLower() const { return m_nLower; }
    int32_t GetUpper() const { return m_nUpper; }

protected:
    void ExecuteOn(CModelImageViewer& viewer) override;

private:
    int32_t m_nChannel, m_nLower, m_nUpper;
};

// The frequencies (counts per bin) the cytofluorogram shows.
class CCmdSetCytoFreqRange : public CViewerCommand {
public:
    CCmdSetCytoFreqRange(int32_t lower, int32_t upper);
    CCommand* Clone() override { return new CCmdSetCytoFreqRange(m_nLower, m_nUpper); }
    bool CanExecute(const NMHDR* context) override { return ContextViewer(context) != nullptr; }
    int32_t GetLower() const { return m_nLower; }
    int32_t GetUpper() const { return m_nUpper; }

protected:
    void ExecuteOn(CModelImageViewer& viewer) override;

private:
    int32_t m_nLower, m_nUpper;
};

// 0 binary fixed, 1 binary image colours, 2 binary custom, 3 frequency linear, 4 frequency
// logarithmic, 5 frequency and intensity weighted.
class CCmdSetCytoColorMode : public CViewerSettingCommand<CCmdSetCytoColorMode, int32_t> {
public:
    explicit CCmdSetCytoColorMode(int32_t mode);
    static int32_t Current(CModelImageViewer& viewer);
    static void Apply(CModelImageViewer& viewer, int32_t mode);
};

class CCmdSetCytoCLutSmoothing : public CViewerSettingCommand<CCmdSetCytoCLutSmoothing, bool> {
public:
    explicit CCmdSetCytoCLutSmoothing(bool smoothing);
    static bool Current(CModelImageViewer& viewer);
    static void Apply(CModelImageViewer& viewer, bool smoothing);
};

// The colour table of the binary custom colouring, for the window's number of shown channels.
class CCmdSetCytoBinaryCLutName : public CViewerSettingCommand<CCmdSetCytoBinaryCLutName, CString> {
public:
    explicit CCmdSetCytoBinaryCLutName(const CString& name);
    static CString Current(CModelImageViewer& viewer);
    static void Apply(CModelImageViewer& viewer, const CString& name);
};

class CCmdSetCytoFrequencyCLutName : public CViewerSettingCommand<CCmdSetCytoFrequencyCLutName, CString> {
public:
    explicit CCmdSetCytoFrequencyCLutName(const CString& name);
    static CString Current(CModelImageViewer& viewer);
    static void Apply(CModelImageViewer& viewer, const CString& name);
};

// The frequency at the top of the frequency colour table; ends the automatic scale.
class CCmdSetCytoFreqScale : public CViewerSettingCommand<CCmdSetCytoFreqScale, int32_t> {
public:
    explicit CCmdSetCytoFreqScale(int32_t scale);
    static int32_t Current(CModelImageViewer& viewer);
    static void Apply(CModelImageViewer& viewer, int32_t scale);
};

// Flips the window's automatic frequency scale.
class CCmdToggleCytoFreqAutoScale : public CViewerCommand {
public:
    CCmdToggleCytoFreqAutoScale() : CViewerCommand(L"CCmdToggleCytoFreqAutoScale") {}
    CCommand* Clone() override { return new CCmdToggleCytoFreqAutoScale(); }
    bool CanExecute(const NMHDR* context) override { return ContextViewer(context) != nullptr; }
    bool IsChecked(const NMHDR* context) override;

protected:
    void ExecuteOn(CModelImageViewer& viewer) override;
};

// 0 fast, 1 accurate.
class CCmdSetCyto3DRenderQuality : public CViewerSettingCommand<CCmdSetCyto3DRenderQuality, int32_t> {
public:
    explicit CCmdSetCyto3DRenderQuality(int32_t quality);
    static int32_t Current(CModelImageViewer& viewer);
    static void Apply(CModelImageViewer& viewer, int32_t quality);
};

// The 2-D cytofluorogram's elements: 1 the plot, 2 axes, 4 colour tables, 8 histograms, 16 mask
// histograms.
class CCmdSetCytoVisibleElements : public CViewerSettingCommand<CCmdSetCytoVisibleElements, int32_t> {
public:
    explicit CCmdSetCytoVisibleElements(int32_t elements);
    static int32_t Current(CModelImageViewer& viewer);
    static void Apply(CModelImageViewer& viewer, int32_t elements);
};
