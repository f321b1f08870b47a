#pragma once
// The calculation-and-result objects behind a quantification window: a view evaluates the images of
// an image window, and a chart view keeps its result as panes of curves with their value ranges and
// statistics, which the quantification window draws, exports and prints.

#include "foundation/Quantity.h"
#include "foundation/gui/GrObject.h"
#include "platform/classlib/CObject.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class CGXGridWnd;
class CMIVContext;
class CMIVProgressReporter;
class CModel;
class CNDAImage;
class CNDImageCollection;
class CNDMultiDimImage;
class CROIs;

// The pale tint of a ROI colour that the value cells of the statistics tables take; white counts as
// light grey RGB(220, 220, 220). The three components are scaled one after the other, each against the
// ones already scaled, not as one vector.
COLORREF MakeTintColour(COLORREF colour);

// A named value of a view's statistics.
class CParameter {
public:
    CParameter() = default;
    CParameter(const CString& name, const CQuantity& value) : m_name(name), m_value(value) {}
    // A parameter whose value is only a placeholder reads as the text.
    CParameter(const CString& name, const CQuantity& value, std::optional<CString> text)
        : m_name(name), m_value(value), m_text(std::move(text)) {}
    virtual ~CParameter() = default;
    CParameter(const CParameter&) = default;
    CParameter& operator=(const CParameter&) = default;

    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    const CQuantity& GetValue() const { return m_value; }
    void SetValue(const CQuantity& value) { m_value = value; }
    // What reads in place of the value; none when the value does.
    const std::optional<CString>& GetText() const { return m_text; }
    // A value of its unit that bounds the value and that a table reads it beside, the frame's area
    // beside a region's: the value takes the unit the scale takes.
    const std::optional<CQuantity>& GetScale() const { return m_scale; }
    CParameter& ReadBeside(const CQuantity& scale) {
        m_scale = scale;
        return *this;
    }

private:
    CString m_name;
    CQuantity m_value;
    std::optional<CString> m_text;
    std::optional<CQuantity> m_scale;
};

// The statistics of one curve, in the order of the table's rows.
using CParameterPool = std::vector<CParameter>;

// One pane of a chart: its curves in the order they were added and one statistics pool per curve.
struct PaneData {
    std::vector<std::unique_ptr<CLGrObject>> curves;
    std::vector<CParameterPool> statistics;
};

// The result a view computes: one image or a collection, owned, and destroyed with its elements.
class CMQVResultHolder {
public:
    CNDAImage* Get() const { return m_result.get(); }
    explicit operator bool() const { return m_result != nullptr; }
    // Destroys the held result and takes the new one.
    void Reset(CNDAImage* result = nullptr) { m_result.reset(result); }

private:
    static void Destroy(CNDAImage* result);
    std::unique_ptr<CNDAImage, void (*)(CNDAImage*)> m_result{nullptr, Destroy};
};

class CMQVBase : public CObject {
public:
    ~CMQVBase() override = default;

    // Whether an analysis starts from a new result object; a view that can reuse its result says no.
    virtual bool NeedsNewResult(CMIVContext& /*context*/, const CMQVResultHolder& /*result*/) { return true; }
    // Makes the view's result object into the holder; false for none.
    virtual bool CreateResult(CMIVContext& /*context*/, CMQVResultHolder& /*result*/) { return false; }
    // Computes the quantification into the held result; the reporter may be null.
    virtual bool ComputeResult(CMIVContext& /*context*/, CMQVResultHolder& /*result*/,
                               CMIVProgressReporter* /*progress*/) {
        return false;
    }
    // The view's kind, which is also the index of the context's ROI set it evaluates.
    virtual int32_t GetViewKind() const { return GetROISetIndex(); }
    virtual bool SupportsStatistics() const { return true; }
    // Whether the two-point measurement applies to the view's curves.
    virtual bool SupportsMeasurement() const { return true; }
    // Held while the view's result or panes are made, read or destroyed.
    std::recursive_mutex& GetViewLock() const { return m_viewLock; }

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
    virtual bool ShowsIntervalMarks() const { return SupportsMeasurement(); }
    // Writes the view's statistics table into the grid, which comes empty; views without one leave it.
    virtual void FillTable(CGXGridWnd& /*grid*/) {}

protected:
    CMQVBase() = default;

    // The image window's context; null without a window.
    CMIVContext* GetImageViewerContext() const;
    // The ROI list of the context's set of that index; null for a missing set or container.
    static CROIs* GetROIsOfSet(CMIVContext& context, int32_t set);
    // The set the view measures: its own, or, for a view without one, the set that what pane 0 shows
    // belongs to (none without pane 0). A tool window over the picture (the scale bars') may edit another
    // set meanwhile.
    int32_t GetMeasuredSet(CMIVContext& context) const;
    // The ROIs of that set; null without the set or its list.
    CROIs* GetMeasuredROIs(CMIVContext& context) const;

    CParameterPool m_remembered;

private:
    CModel* m_imageViewer = nullptr;
    CModel* m_quantificationViewer = nullptr;
    mutable std::recursive_mutex m_viewLock;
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
    // Measures the ROIs of pane 0's set in the analysed images' geometry, then makes or reuses the
    // result and computes it; a failed computation leaves no result.
    void Analyse(CMIVContext& context, CMIVProgressReporter* progress) override;
    // The statistics of every curve: per pool three columns of name, "=" and value under the pane's
    // channel and the ROI's name, the pools of all panes one after the other.
    void FillTable(CGXGridWnd& grid) override;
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
    CNDAImage* GetResult() const { return m_result.Get(); }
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
    PaneData* GetPane(int32_t pane) { return const_cast<PaneData*>(GetPaneRecord(pane)); }
    // The pane's ranges with the y range rounded outward to multiples of five of a power of ten; for
    // pane -1 the chart-wide ranges as they are.
    void GetRanges(CQuantity& xMin, CQuantity& xMax, CQuantity& yMin, CQuantity& yMax, int32_t pane) const;
    // The y range widened to multiples of five units of the smaller of its ends' decades: 0 to 7.5 becomes
    // -5 to 10, 0.25 to 0.75 becomes 0.245 to 0.755.
    static void RoundYRangeOutward(CQuantity& yMin, CQuantity& yMax);
    // GetRanges, exchanged with the image window's display state for a pane: its automatic scale keeps
    // the rounded y range, its manual scale gives the y range instead.
    void GetAxisRanges(CQuantity& xMin, CQuantity& xMax, CQuantity& yMin, CQuantity& yMax, int32_t pane);
    // The collection's element as an image; null beyond it or for another kind of element.
    virtual CNDMultiDimImage* GetResultImageAt(int32_t index, CNDImageCollection* collection) const;

    // What a pane's pool stands for, as the table heads it: the ROI's name, the colour of its heading
    // and the colour of its values.
    struct SPoolRegion {
        CString name;
        COLORREF heading = 0;
        COLORREF values = 0;
    };
    // The pool's region among the ROIs of pane 0's set: the ROI of the pool's index; for a view that
    // counts the ROIs together, the first pool names every ROI ("ROI 1 + ROI 2") on light grey when there
    // are several. None without such a ROI.
    std::optional<SPoolRegion> GetPoolRegion(CROIs* rois, size_t pool) const;

    // The holder's form of the result slots, over the ones below.
    bool CreateResult(CMIVContext& context, CMQVResultHolder& result) override;
    bool ComputeResult(CMIVContext& context, CMQVResultHolder& result,
                       CMIVProgressReporter* progress) override;

protected:
    CMQVQuantificationChart() = default;

    // A new result object for the calculation, which the chart takes over; null for none.
    virtual CNDAImage* CreateResult(CMIVContext& /*context*/) { return nullptr; }
    virtual bool ComputeResult(CMIVContext& /*context*/, CNDAImage& /*result*/,
                               CMIVProgressReporter* /*progress*/) {
        return true;
    }
    // Appends one pool per curve; nothing here.
    virtual void ComputeStatistics(std::vector<CParameterPool>& /*pools*/, CNDMultiDimImage& /*curve*/,
                                   int32_t /*pane*/, int32_t /*element*/) {}
    // The same with the image window's context; the form above without it.
    virtual void ComputeStatistics(std::vector<CParameterPool>& pools, CNDMultiDimImage& curve,
                                   CMIVContext& /*context*/, int32_t pane, int32_t element) {
        ComputeStatistics(pools, curve, pane, element);
    }
    // The colour of the curve of that ROI index: the ROI's of pane 0's set, white drawn black; black
    // without that ROI and for a curve of several ROIs counted together.
    virtual COLORREF GetCurveColour(int32_t index) const;
    // Whether each pane's one curve counts every ROI of the set together, rather than one ROI a curve.
    virtual bool CountsTheROIsTogether() const { return false; }
    // The ROIs the pools stand for: those of the measured set. A view that counts whole images where it
    // has no ROI to count answers null then.
    virtual CROIs* GetCountedROIs(CMIVContext& context) const { return GetMeasuredROIs(context); }

private:
    struct SRange {
        CQuantity xMin, xMax, yMin, yMax;
    };
    static SRange EmptyRange();
    void FillPane(PaneData& pane, CNDAImage* element, SRange& range);
    void AddCurve(PaneData& pane, CNDMultiDimImage* image, int32_t index, SRange& range);
    void ComputeAllStatistics(CMIVContext& context);
    // Gives the ROIs of pane 0's set the geometry of the first analysed image.
    void MeasureROIsInAnalysedImages(CMIVContext& context);
    // The heading of pane i's first pool: its visible channel's number, or "Physiology" for the extra
    // pane of a ratio display.
    CString ChannelHeading(int32_t pane) const;

    CMQVResultHolder m_result;
    std::vector<PaneData> m_panes;
    SRange m_chartRange{};
    std::vector<SRange> m_paneRanges;
    int32_t m_imagePaneCount = 1;
};
