#pragma once
// The scan-format panel: the pixels per line and the lines of the next scan, chosen from the scan
// controller's standard formats or, where the controller allows it, set freely with a slider and an
// edit each. Every change is a recorded scan-size command; the panel follows the scanner's format and
// locks the format while the instrument is busy. Lines never exceed the pixels per line: a change that
// would leave more is cut to the pixels, and the cut format is what the panel applies.

#include "foundation/LSubscriber.h"
#include "panels/core/PanelView.h"
#include "platform/classlib/CObject.h"

#include <utility>

class CScrollSlider;
class QComboBox;
class QLineEdit;

class CViewFormat : public CPanelView, public CObject, public CLSubscriber {
    DECLARE_DYNCREATE(CViewFormat)

public:
    static constexpr UINT kComboId = 1180, kLinesSliderId = 1181, kPixelsSliderId = 1182;
    static constexpr UINT kPixelsEditId = 112, kLinesEditId = 111;
    static constexpr UINT kCloseButtonId = 35263;
    static constexpr UINT kPanelId = 35026, kClosedCode = 35339;
    static constexpr LONG kLeastLines = 32;

    CViewFormat();
    ~CViewFormat() override;

    int OnCreate() override;
    void OnMessage(CLSubscriptive* message) override;

protected:
    void DrawContent(CDC& dc) override;
    bool PreTranslateKey(int key) override;
    void OnEditFocus(UINT id, bool gained) override;
    void OnLButtonDown() override { CommitEdits(); }

private:
    // The pixels edit is made last: with it every control exists.
    bool IsBuilt() const { return m_pixelsEdit != nullptr; }
    void BuildFormatCombo();
    CScrollSlider* BuildSlider(UINT id, const RECT& rect, bool free);
    QLineEdit* BuildEdit(UINT id, const RECT& rect, LONG value, bool free);
    void Refresh();
    // Takes the scanner's format as the panel's. One with more lines than pixels, set elsewhere, is first
    // cut to the pixels and applied, unless a scan runs; a scanner that keeps its lines is shown as it is.
    std::pair<LONG, LONG> FollowScannerFormat();
    // The panel's own change: lines beyond the pixels are cut to them, shown and applied together.
    void ApplyFormat(LONG x, LONG y);
    void OnLinesScrolled(int position);
    void OnPixelsScrolled(int position);
    void CommitEdits();
    void OnFormatChosen();
    void OnImageSize();
    void OnScanState();
    // The value snapped to the pixel step: up when above the present pixels, else down.
    LONG SnapPixels(LONG value) const;
    LONG PixelStep() const;
    void IssueScanSize(LONG x, LONG y);

    QComboBox* m_combo = nullptr;
    CScrollSlider* m_linesSlider = nullptr;
    CScrollSlider* m_pixelsSlider = nullptr;
    QLineEdit* m_pixelsEdit = nullptr;
    QLineEdit* m_linesEdit = nullptr;
    LONG m_linesMinimum = kLeastLines;
    LONG m_linesMaximum = 0;
    LONG m_lines = 0;
    LONG m_pixelsMinimum = 0;
    LONG m_pixelsMaximum = 0;
    LONG m_pixels = 0;
    LONG m_reportedPixels = 0;
};
