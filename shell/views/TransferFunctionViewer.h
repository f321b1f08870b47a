#pragma once
// The curve view of the brightness and gamma tools: 8-bit transfer functions (input level 0..255 to
// output level 0..255) drawn as coloured lines over a grey grid of round spacings. Each curve is kept
// as a one-dimensional 8-bit image of 256 samples, so that the chart's image line graph draws it.

#include "foundation/gui/Grid.h"
#include "platform/wintypes.h"

#include <QWidget>
#include <deque>
#include <memory>

class CNDMultiDimImage;

// A grid spacing of round numbers for the range, about five to fifteen lines; 1 for an empty range.
double ComputeAutoGridStep(double low, double high);
// Green, red, blue, black, white, by the index modulo 5.
COLORREF GetCurveColor(int32_t index);
// 256 8-bit samples along x, sample i holding i; null when the store gives no data.
std::unique_ptr<CNDMultiDimImage> CreateIdentityRampImage();

// A grid that chooses its spacings from the transform's ranges.
class CLAutoGrid : public CLGrGrid {
public:
    void Paint(CDC& dc) override;
};

class CTransFuncImageList {
public:
    static constexpr int32_t kMaxEntries = 21;

    struct SEntry {
        COLORREF colour = 0;
        std::unique_ptr<CNDMultiDimImage> image;
    };

    virtual ~CTransFuncImageList();

    // Null for a negative index or one beyond the entries; an index below 20 first fills the list up to
    // the entry after it with identity curves in their default colours.
    SEntry* GetEntry(int32_t index);
    COLORREF GetColor(int32_t index);
    void SetColor(int32_t index, COLORREF colour);
    CNDMultiDimImage* GetImage(int32_t index);
    int32_t GetCount() const { return int32_t(m_entries.size()); }
    void RemoveAll();

private:
    std::deque<SEntry> m_entries;
};

class CTransferFunctionViewer : public QWidget {
public:
    explicit CTransferFunctionViewer(QWidget* parent = nullptr) : QWidget(parent) {}

    void SetCurveCount(int32_t count) { m_curveCount = count; }
    int32_t GetCurveCount() const { return m_curveCount; }
    CTransFuncImageList& GetCurves() { return m_curves; }
    // The samples of the curve, 0 without an 8-bit grey image; the stride between them when asked.
    uint32_t GetCurveLength(int32_t index, uint32_t* stride = nullptr);
    // Copies the source's samples into the curve when it is a valid 8-bit image of the curve's length;
    // the caller repaints once all curves are set.
    void SetCurveData(int32_t index, const CNDMultiDimImage* source);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int32_t m_curveCount = 0;
    CTransFuncImageList m_curves;
};
