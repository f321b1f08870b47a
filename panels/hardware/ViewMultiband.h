#pragma once
// The multiband detector's panel: one band per detection channel of the spectrophotometer on a common
// wavelength scale, each with its channel selector, its LUT bar (a click under the selector changes the
// LUT) and its "Active" and "Ext. Dyn." boxes. Moving an active band sets its channel's range in the
// spectrophotometer model at once; the panel records nothing and follows no changes made elsewhere.

#include "foundation/gui/DisplayBuffer.h"
#include "panels/core/PMTSelection.h"
#include "platform/classlib/CObject.h"

#include <QImage>
#include <QWidget>
#include <memory>
#include <vector>

class CLMultiRangeCtrl;
class CSpectrumAxis;
class QComboBox;

class CViewMultiband : public QWidget, public CObject {
    DECLARE_DYNCREATE(CViewMultiband)

public:
    static constexpr UINT kRangeId = 42, kActiveId = 734;
    static constexpr RECT kRangeRect{60, 220, 486, 240};
    static constexpr RECT kReportRect{220, 380, 400, 520};

    // Builds the panel from the spectrophotometer; an error on the way is shown and leaves it partly built.
    CViewMultiband();
    ~CViewMultiband() override;

    const std::vector<QComboBox*>& Selectors() const { return m_selectors; }
    const std::vector<std::unique_ptr<CPMTSelection>>& Bands() const { return m_bands; }
    CLMultiRangeCtrl* RangeControl() const { return m_rangeCtrl; }
    // The text that fits the width: cut at its end, with ".." where anything was cut.
    static std::wstring FitToWidth(const CDC& dc, const std::wstring& text, int width);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateBands();
    void CreateSelectors();
    void CreateBandEntries();
    // A band of the range control moved: the report, and the channel's range when the band is active.
    void OnBandMoved(int band);
    // Where a click opens the band's LUT dialog: the strip under its selector.
    RECT LUTStrip(size_t band) const;
    void ChooseLUT(CPMTSelection& band);
    void OnDraw(CDC& dc);
    void DrawConnectors(CDC& dc);
    void DrawBar(CDC& dc, const CPMTSelection& band);
    void DrawScaleLabels(CDC& dc);

    CLMultiRangeCtrl* m_rangeCtrl = nullptr;
    int m_reportBand = 0, m_reportLeft = 0, m_reportRight = 0;
    CSpectrumAxis* m_axis = nullptr;
    RECT m_connectorRect{0, 0, 0, 0};
    int m_bandCount = 0;
    // Shown above the scale; nothing paints into it.
    QImage m_spectrumPicture;
    std::vector<QComboBox*> m_selectors;
    std::vector<std::unique_ptr<CPMTSelection>> m_bands;
    CDisplayBuffer m_buffer;
};
