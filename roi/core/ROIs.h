#pragma once
// Lists of ROIs in drawing order, and the selection of a container. A list does not delete its ROIs
// when it goes (DeleteAll does); a selection only ever refers to ROIs that another list owns.

#include "roi/core/ROI.h"

#include <list>

class CDC;

class CROIs {
public:
    using Node = std::list<CROI*>::iterator;

    CROIs() = default;
    CROIs(const CROIs&) = delete;
    CROIs& operator=(const CROIs&) = delete;
    virtual ~CROIs() = default;

    // The list's own operations.
    int GetCount() const { return int(m_rois.size()); }
    bool IsEmpty() const { return m_rois.empty(); }
    CROI* GetHead() const { return m_rois.empty() ? nullptr : m_rois.front(); }
    void AddTail(CROI* roi) { m_rois.push_back(roi); }
    void AddHead(CROI* roi) { m_rois.push_front(roi); }
    void RemoveAll() { m_rois.clear(); }
    auto begin() const { return m_rois.begin(); }
    auto end() const { return m_rois.end(); }

    // Clones of every ROI, unnumbered and uncoloured; null when a clone fails.
    virtual std::unique_ptr<CROIs> Clone() const;
    virtual void Translate(const double* delta);
    virtual void Scale(const double* factors, const double* fixedPoint);
    virtual void Rotate(const double* delta);
    virtual void Draw(CDC& dc);
    // The visible ROI drawn last under the point.
    virtual CROI* HitTest(SROIPoint point);
    // What the last ROI answers; false for an empty list.
    virtual bool CanMove() const;
    virtual bool CanScale() const;
    virtual bool CanRotate() const;
    virtual bool AllRegular() const;
    virtual bool IsSingleMultiContour() const;
    virtual bool AnyRealWorldSizeOff() const;
    virtual bool AnyRealWorldSizeOn() const;
    virtual bool CanInvert() const;
    virtual bool CanUninvert() const;

    // A new region whose shape holds the contours of every ROI of the list, each placed as in its own
    // ROI; null for an empty list or when a contour cannot be copied.
    std::unique_ptr<CROI> CreateMergedROI() const;

    void DeleteAll();
    void SetContext(const CROIContext& context, bool realWorldCheck);
    bool EnableRealWorld(bool on);
    RECT GetDisplayBounds(bool stored) const;
    // The lowest number from 1 that no ROI has.
    LONG GetFreeNumber() const;
    bool IsNameUnique(const CROI& roi) const;
    bool Contains(const CROI* roi) const;
    void RemoveROI(const CROI* roi);
    void RemoveList(const CROIs& other);
    void AddWithFreeNumber(CROI* roi);
    // Appends this list's ROIs, or clones of them, to the target; false when a clone failed (the ROIs
    // appended before it stay).
    bool AppendTo(CROIs& target, bool renumber, bool recolour, bool copy) const;
    void AddAll(const CROIs& other);
    uint32_t GetChecksum() const;
    // New ROIs owned by the caller.
    std::unique_ptr<CROI> MergeIntoPolygon() const;
    std::unique_ptr<CROI> MergeWithHoles();
    // The first ROI, split into its contours and taken out of the list; null when it has one contour.
    std::unique_ptr<CROI> SplitFirst();
    CROI* FindOutermost() const;
    int FindOutermostIndex() const;

private:
    std::list<CROI*> m_rois;
};

class CROISelection : public CROIs {
public:
    enum EDrawMode { kNoHandles = 0, kFrameHandles = 1, kEdgeAndCornerHandles = 2 };

    // True when the mode changed.
    bool SetDrawMode(int mode);
    int GetDrawMode() const { return m_drawMode; }
    void SetShowTracker(bool show) { m_showTracker = show; }

    void Draw(CDC& dc) override;
    void DrawHandles(CDC& dc);
    // The first selected ROI with a handle under the point, or null with the index -1.
    CROI* HitTestHandle(SROIPoint point, int& handle);

    void Select(const CROIs& rois, bool add);
    void SelectROI(CROI* roi, bool add);
    void SelectInRect(const SROIRect& rect, const CROIs& rois, bool add);
    void ScaleAboutOppositeHandle(const double* factors, int handle);
    // The same question as the container's over the selected ROIs; none answers it here.
    virtual bool AnswersQuery(int32_t /*query*/) { return false; }

private:
    int m_drawMode = kFrameHandles;
    bool m_showTracker = false;
};
