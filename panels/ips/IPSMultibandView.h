#pragma once
// The detection side of the instrument-parameter panel with a spectrophotometer: the spectrum (the
// visible colours, the curves of the bands' stains and the open laser lines), the wavelength axis, one
// movable band per spectral unit and below each band its column: a stain box, the channel's name, its
// LUT bar and its "Active" box. Dragging a band sets its range, a stain box the band's stain.

#include "foundation/LSubscriber.h"
#include "panels/core/IPSBase.h"
#include "panels/core/IPSViewFaces.h"
#include "panels/core/PanelView.h"
#include "platform/classlib/CObject.h"

#include <QImage>
#include <vector>

class CLMultiRangeCtrl;
class CSpectrumAxis;
class CStain;
class QComboBox;

class CIPSMultibandView : public CPanelView,
                          public CIPSBase,
                          public CObject,
                          public CLSubscriber,
                          public CSpectrumFace {
    DECLARE_DYNCREATE(CIPSMultibandView)

public:
    static constexpr UINT kRangeId = 35214, kAxisId = 42, kActiveBoxId = 734, kFinalBandMove = 980;
    static constexpr RECT kSpectrumRect{5, 30, 472, 120}, kRangeRect{5, 140, 472, 160},
        kConnectionRect{5, 161, 472, 199};
    static constexpr UINT kConfigurationErrorStyle = 0x841;

    CIPSMultibandView();
    ~CIPSMultibandView() override;

    int OnCreate() override;
    void OnMessage(CLSubscriptive* message) override;
    void InvalidateSpectrum() override;

    const std::vector<QComboBox*>& GetStainCombos() const { return m_stainCombos; }
    CLMultiRangeCtrl* GetRangeControl() const { return m_rangeCtrl; }
    CSpectrumAxis* GetAxis() const { return m_axis; }
    // x of a wavelength among the laser lines.
    int WavelengthToX(double wavelength) const;
    // The stain chosen in box k went to band k + 1.
    void OnStainChange(size_t box);
    // Band i was moved (final: released).
    void OnBandChange(int band, bool final);

protected:
    BOOL OnNotify(WPARAM wParam, const NMHDR* header) override;
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void DrawBackground(CDC& dc) override;
    void DrawContent(CDC& dc) override;

private:
    void CreateRangeControl();
    void CreateAxis();
    void CreateStainCombos();
    void FillStainCombos();
    void SelectCurrentStains();
    void CreateSelections();
    bool IsConfigurationValid() const;
    void UpdateRangesFromHardware();
    void UpdateActiveBoxes();
    void OnActiveClicked(CPMTSelection& selection);
    void InvalidateConnections();
    CString BandStainName(size_t band) const;
    static const CStain* ItemStain(const QComboBox& box, int item);

    void DrawFunnels(CDC& dc) const;
    void DrawColumns(CDC& dc) const;
    void DrawColourBand(CDC& dc) const;
    void DrawLabels(CDC& dc) const;
    void DrawStainSpectra(CDC& dc) const;
    void DrawStainSpectrum(CDC& dc, const CStain& stain) const;
    void DrawLaserLines(CDC& dc) const;

    std::vector<LONG> m_bandChannels;
    CLMultiRangeCtrl* m_rangeCtrl = nullptr;
    CSpectrumAxis* m_axis = nullptr;
    std::vector<QComboBox*> m_stainCombos;
    QImage m_spectrumBitmap;
    int m_minimum = 0, m_maximum = 0;
    CPMTSelection* m_lutMenuSelection = nullptr;
};
