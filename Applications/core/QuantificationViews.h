#pragma once
// The calculation-and-result objects behind a quantification window: a view evaluates the images of
// an image window, and a chart view keeps its result as panes of curves with their value ranges and
// statistics, which the quantification window draws, exports and prints.

#include "foundation/Quantity.h"
#include "foundation/gui/GrObject.h"
#include "platform/classlib/CObject.h"

#include <memory>
#include <vector>

class CGXGridWnd;
class CMIVContext;
class CMIVProgressReporter;
class CModel;
class CNDAImage;
class CNDImageCollection;
class CNDMultiDimImage;

// The pale tint of a ROI colour that the value cells of the statistics tables take; white counts as
// light grey RGB(220, 220, 220). The three components are scaled one after the other, each against the
// ones already scaled, not as one vector.
COLORREF MakeTintColour(COLORREF colour);

// A named value of a view's statistics.
class CParameter {
public:
    CParameter() = default;
    CParameter(const CString& name, const CQuantity& value) : m_name(name), m_value(value) {}
    virtual ~CParameter() = default;
    CParameter(const CParameter&) = default;
    CParameter& operator=(const CParameter&) = default;

    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    const CQuantity& GetValue() const { return m_value; }
    void SetValue(const CQuantity& value) { m_value = value; }

private:
    CString m_name;
    CQuantity m_value;
};

// The statistics of one curve, in the order of the table's rows.
using CParameterPool = std::vector<CParameter>;

// One pane of a chart: its curves in the order they were added and one statistics pool per curve.
struct PaneData {
    std::vector<std::unique_ptr<CLGrObject>> curves;
    std::vector<CParameterPool> statistics;
};

class CMQVBase : public CObject {
public:
    ~CMQVBase() override = default;

    // The image window whose images the view evaluates and the quantification window that owns the
    // view (neither owned); the image window may be null.
    void SetOwners(CModel* imageViewer, CModel* quantificationViewer) {
        m_imageViewer = imageViewer;
        m_quantificationViewer = quantificationViewer;
    }
    CModel* GetImageViewer() const { return m_imageViewer; }
    CModel* GetQuantificationViewer() const { return m_quantificationViewer; }

    virtual void ClearRememberedResults() { m_remembered.clear(); }
    virtual void RememberResult() {}
    const CParameterPool& GetRememberedResults() const { return m_remembered; }
    virtual CString GetTitle() const = 0;
    // The index of the image window's ROI set the view works on; -1 for a view that uses none.
    virtual int32_t GetROISetIndex() const { return -1; }
    // Takes the image window's context for the display.
    virtual void UpdateDisplay(CMIVContext& /*context*/) {}
    virtual void ClearDisplay() {}
    // Computes the result from the context; the reporter may be null.
    virtual void Analyse(CMIVContext& /*context*/, CMIVProgressReporter* /*progress*/) {}
    virtual int32_t GetImagePaneCount() const { return 0; }
    // The histogram and the online time course answer false.
    virtual bool ShowsIntervalMarks() const { return true; }
    // Writes the view's statistics table into the grid, which comes empty; views without one leave it.
    virtual void FillTable(CGXGridWnd& /*grid*/) {}
    // Whether the view has a statistics table and two-point measurement.
    virtual bool SupportsStatistics() const { return true; }
    virtual bool SupportsMeasurement() const { return true; }

protected:
    CMQVBase() = default;

    CParameterPool m_remembered;

private:
    CModel* m_imageViewer = nullptr;
    CModel* m_quantificationViewer = nullptr;
};

// A view that shows a table only.
class CMQVQuantification : public CMQVBase {};

// A view that shows curves. Its result is one image (all of one pane) or a collection whose element i
// belongs to pane i: an image (the pane's single curve) or a collection of the ROI curves of the pane.
class CMQVQuantificationChart : public CMQVBase {
public:
    static constexpr int32_t kBarAlongX = 1;
    static constexpr int32_t kBarAlongY = 2;
    // The per-pane ranges the chart keeps.
    static constexpr int32_t kMaxRangePanes = 20;

    ~CMQVQuantificationChart() override;

    // Rebuilds the panes, curves, ranges and statistics from the result.
    void UpdateDisplay(CMIVContext& context) override;
    void ClearDisplay() override;
    void Analyse(CMIVContext& context, CMIVProgressReporter* progress) override;
    // The analysed images of the context at the last display; 1 without them.
    int32_t GetImagePaneCount() const override { return m_imagePaneCount; }

    virtual bool ArePanesLinked() const { return true; }
    // Where the pane's colour bar runs: kBarAlongX or kBarAlongY.
    virtual int32_t GetPaneLayout(int32_t /*pane*/) const { return kBarAlongY; }
    virtual int32_t GetExtraPaneCount() const { return 0; }
    // The look-up table shown beside the pane; null without one.
    virtual CNDMultiDimImage* GetPaneLUT(int32_t /*pane*/, CNDImageCollection* /*luts*/) const {
        return nullptr;
    }

    // Null before the first calculation.
    CNDAImage* GetResult() const { return m_result.get(); }
    // The result itself for a negative index; else the collection's element, null beyond it.
    CNDAImage* GetResultElement(int32_t index) const;
    // What pane p shows: its single curve image or the collection of its ROI curves (else both null).
    CNDAImage* GetPaneResult(int32_t pane) const { return GetResultElement(pane); }
    static CNDMultiDimImage* SingleImageOf(CNDAImage* element);
    static CNDImageCollection* CurvesOf(CNDAImage* element);

    int32_t GetTotalPaneCount() const { return GetExtraPaneCount() + GetImagePaneCount(); }
    int32_t GetPaneCount() const { return GetTotalPaneCount(); }
    // Null outside the panes built by the last display.
    const PaneData* GetPaneRecord(int32_t pane) const;
    // The pane's ranges with the y range rounded outward to multiples of five of a power of ten; for
    // pane -1 the chart-wide ranges as they are.
    void GetRanges(CQuantity& xMin, CQuantity& xMax, CQuantity& yMin, CQuantity& yMax, int32_t pane) const;

protected:
    CMQVQuantificationChart() = default;

    // Whether the analysis starts from a new result; false computes the held one again in place.
    virtual bool NeedsNewResult(CMIVContext& /*context*/) { return true; }
    // A new result object for the calculation, which the chart takes over; null for none.
    virtual CNDAImage* CreateResult(CMIVContext& context) = 0;
    virtual bool ComputeResult(CMIVContext& /*context*/, CNDAImage& /*result*/,
                               CMIVProgressReporter* /*progress*/) {
        return true;
    }
    // Appends one pool per curve; nothing here.
    virtual void ComputeStatistics(std::vector<CParameterPool>& /*pools*/, CNDMultiDimImage& /*curve*/,
                                   int32_t /*pane*/, int32_t /*element*/) {}
    // The colour of the curve of that ROI index.
    virtual COLORREF GetCurveColour(int32_t /*index*/) const { return RGB(0, 0, 0); }

private:
    struct SRange {
        CQuantity xMin, xMax, yMin, yMax;
    };
    static SRange EmptyRange();
    void FillPane(PaneData& pane, CNDAImage* element, SRange& range);
    void AddCurve(PaneData& pane, CNDMultiDimImage* image, int32_t index, SRange& range);
    void ComputeAllStatistics();

    std::unique_ptr<CNDAImage, void (*)(CNDAImage*)> m_result{nullptr, DestroyImage};
    std::vector<PaneData> m_panes;
    SRange m_chartRange{};
    std::vector<SRange> m_paneRanges;
    int32_t m_imagePaneCount = 1;

    static void DestroyImage(CNDAImage* image);
};
