#pragma once
// The ROI sets of one image window's context: one set per purpose (cytofluorogram regions, the
// quantifications' regions, the scan regions, the scale bar ...), each with its own container unless
// the set edits another owner's.

#include "roi/core/ROIContainer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

enum EROISet : int32_t {
    e_ROISET_NONE = 0,
    e_ROISET_CF1D = 1,
    e_ROISET_CF2D = 2,
    e_ROISET_CF3D = 3,
    e_ROISET_IMAGESELECTION1D = 4,
    e_ROISET_IMAGESELECTION2D = 5,
    e_ROISET_IMAGESELECTION3D = 6,
    e_ROISET_QUANTIFY_PROFILE = 7,
    e_ROISET_QUANTIFY_LIVECELL = 8,
    e_ROISET_QUANTIFY_SUM_PROFILE = 9,
    e_ROISET_QUANTIFY_HISTOGRAMM = 10,
    e_ROISET_CFMASK = 11,
    e_ROISET_ROISCAN = 12,
    e_ROISET_QUANTIFY_SURFACEAREA = 13,
    e_ROISET_ZOOMIN = 14,
    e_ROISET_QUANTIFY_AREAANALYSIS = 15,
    e_ROISET_BLEACH = 16,
    e_ROISET_TOPOLEVEL = 17,
    e_ROISET_SCANFIELDDIRECTION = 18,
    e_ROISET_XYZ_CALIBRATION = 19,
    e_ROISET_SCALEBAR = 20,
    e_ROISET_NUMENTRIES = 21,
};

// The sets of the quantifications that measure the regions of a single pane: a gallery's panes take
// none of theirs, so that a gallery neither draws nor clears them.
bool IsSinglePaneMeasurementSet(EROISet kind);

class CMIVROISet {
public:
    explicit CMIVROISet(EROISet kind) : m_kind(kind) {}
    CMIVROISet(const CMIVROISet&) = delete;
    CMIVROISet& operator=(const CMIVROISet&) = delete;
    virtual ~CMIVROISet() = default;

    EROISet GetKind() const { return m_kind; }
    void SetKind(EROISet kind) { m_kind = kind; }
    // The set's own container, made on first use, unless a kind of set hands out another owner's.
    virtual CROIContainer* GetContainer();
    bool HasContainer() const { return ExistingContainer() != nullptr; }
    // The container's ROIs; while the container is held the count noted before. 0 without one.
    int32_t GetCount();
    // The ROIs in the image context, the device context as it was afterwards; the selection's handles
    // only when asked; the labels they drew added to those given.
    void Draw(CDC& dc, const CROIContext& context, bool withHandles, std::vector<SROILabel>& labels);
    // Counts a change of the container, when there is one.
    void Invalidate();
    // 0 while the set has no container.
    uint32_t GetChecksum() const {
        const CROIContainer* container = ExistingContainer();
        return container ? container->GetChecksum() : 0;
    }

protected:
    // The container GetContainer would give, without making one; null for none yet.
    virtual CROIContainer* ExistingContainer() const { return m_container.get(); }

private:
    EROISet m_kind;
    int32_t m_cachedCount = 0;
    std::unique_ptr<CROIContainer> m_container;
};

class CMIVROISets {
public:
    // The sets the creator makes, and plain sets where it makes none.
    CMIVROISets();

    // A layer above may give some sets a kind of its own: the creator answers a set for an identifier,
    // or null for a plain one. It serves the sets made after it is installed.
    using SetCreator = std::function<std::unique_ptr<CMIVROISet>(EROISet)>;
    static void SetSetCreator(SetCreator creator);

    static constexpr int32_t kCount = e_ROISET_NUMENTRIES;
    int32_t GetCount() const { return kCount; }
    // Null outside 0 to 20.
    CMIVROISet* GetSet(int32_t index);

    void ClearSelections();
    // Whether a container changed since the last acknowledged look; acknowledging marks every
    // container's changes as seen.
    bool HasChanged(bool acknowledge);
    // The handle style of every set's selection; true when one changed.
    bool SetSelectionMode(int32_t mode);
    // Whether a set's container, or its selection, answers the query.
    bool AnyContainerReports(int32_t query);
    bool AnySelectionReports(int32_t query);
    void InvalidateAll();

private:
    std::array<std::unique_ptr<CMIVROISet>, kCount> m_sets;
};
