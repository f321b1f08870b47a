#pragma once
// The models of an image window's ROI sets: one set model per ROI set of the window's context, each
// with the collection of models that mirrors the set's regions; ROISets, ROISet, ROIs and ROI for
// clients. The collection is also the program's own path for creating regions with the right class,
// colour and number. The models never own the sets or the regions: those belong to the window's
// context and the sets' containers.

#include "automation/core/Model.h"
#include "automation/windows/ROIInterfaces.h"
#include "render3d/core/MIVROISets.h"

#include <memory>
#include <vector>

class CROI;
class CROIs;

// A model whose interface I sets error information for its clients.
template <class I> class CModelReporting : public CModelWith<I> {
public:
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
        return iid == CLComInterface<I>::kIid ? S_OK : CModel::InterfaceSupportsErrorInfo(iid);
    }
};

// A new region of the class the scanner's present mode asks for, first match: ROI scan, zoom-in,
// bleaching.
std::unique_ptr<CROI> RegionForScannerMode();

class CModelROI : public CModelReporting<ROI> {
    DECLARE_DYNAMIC(CModelROI)
public:
    // The creator sets the region at once; the model neither copies nor destroys it.
    void SetROI(CROI* region) { m_region = region; }
    CROI* GetROI() const { return m_region; }
    // The region's label, "ROI <number>", which clients address it by; empty without a region.
    CString GetName() const;
    // Refreshes the image window four parent links above.
    void UpdateViewer();

    // ROI
    // Leaves the region in place: a region is deleted through its collection.
    HRESULT Delete() override { return S_FALSE; }
    HRESULT Move(LONG x, LONG y, BOOL update) override;
    HRESULT Scaling(double x, double y, BOOL update) override;
    HRESULT Size(LONG x, LONG y, BOOL update) override;
    // Each coordinate rounded half up.
    HRESULT GetSize(LONG* x, LONG* y) override;
    HRESULT GetPos(LONG* x, LONG* y) override;

private:
    // S_FALSE without a region; else the body's answer.
    template <class Body> HRESULT OnRegion(Body&& body);

    CROI* m_region = nullptr;
};

class CModelROIs : public CModelReporting<ROIs> {
    DECLARE_DYNAMIC(CModelROIs)
public:
    void SetROISet(CMIVROISet* set) { m_set = set; }
    // e_ROISET_NONE before a set is given.
    EROISet GetSetID() const { return m_set ? m_set->GetKind() : e_ROISET_NONE; }
    // Refreshes the image window three parent links above.
    void UpdateViewer();

    // A new region of the shape, not yet in a container, whose class follows the scanner's modes (ROI
    // scan, zoom-in, bleaching) and whose colour and number suit the set; null for a line or an
    // unknown shape.
    std::unique_ptr<CROI> CreateROI(EROIType type) const;
    // The set's container takes the region, which gets a model of its own; without a set the region
    // is deleted.
    void AddROI(CROI* region);
    // The container inserts the list's regions (fitted into its context when asked); each region that
    // arrived gets a model.
    void InsertROIs(const CROIs& regions, bool fit);
    // The region's models go, the selection is emptied and the region, when the set holds it, is
    // removed and deleted.
    void DeleteROI(CROI* region);
    // The selected regions and their models go.
    void DeleteSelected();
    // Drops the models of regions that left the set; the others keep their order.
    void Synchronize();
    // Deletes every region of the set and drops their models.
    void Clear();
    // Every region leaves the set, its model dropped; the caller owns them.
    std::vector<std::unique_ptr<CROI>> TakeAll();
    // Copies of every region of the set, the set left as it is.
    std::vector<std::unique_ptr<CROI>> CopyAll() const;
    // The regions join the set as they are, each with a model of its own.
    void Restore(std::vector<std::unique_ptr<CROI>> regions);
    // The first region model of that name, or null.
    CModelROI* FindByName(const CString& name) const;
    void SelectROIs(const CROIs& regions, bool add);
    int32_t GetCount() const { return GetChildCount(); }
    CModelROI* GetROIModel(int32_t index) const { return dynamic_cast<CModelROI*>(GetChild(index)); }

    // ROIs
    HRESULT get_Item(VARIANT which, ROI** item) override;
    HRESULT get__NewEnum(IUnknown** enumerator) override;
    HRESULT get_Count(LONG* count) override;
    // In the bleach set only points, and only while bleaching is on; S_FALSE, with nothing changed,
    // for what the set refuses and for a shape that makes no region.
    HRESULT Add(EROIType type) override;
    HRESULT raw_Clear() override;
    HRESULT Deselect() override;

private:
    CROIContainer* GetContainer() const { return m_set ? m_set->GetContainer() : nullptr; }
    void AddModel(CROI* region);
    // Removes and releases the child models whose region the test picks.
    template <class Test> void DropModels(Test&& test);

    CMIVROISet* m_set = nullptr;
};

class CModelROISet : public CModelReporting<ROISet> {
    DECLARE_DYNAMIC(CModelROISet)
public:
    CModelROISet();

    void SetROISet(CMIVROISet* set);
    CModelROIs* GetROIsModel() const { return m_rois; }
    // The set's EROISet value; e_ROISET_NONE before a set is given.
    EROISet GetID() const { return m_set ? m_set->GetKind() : e_ROISET_NONE; }
    CROIContainer* GetContainer() const { return m_set ? m_set->GetContainer() : nullptr; }

    // ROISet
    HRESULT get_ROIs(ROIs** rois) override;

private:
    CModelROIs* m_rois;
    CMIVROISet* m_set = nullptr;
};

class CModelROISets : public CModelReporting<ROISets> {
    DECLARE_DYNAMIC(CModelROISets)
public:
    // One set model per set, in the sets' order.
    void SetROISets(CMIVROISets& sets);
    // The first set model whose set has the identifier, or null.
    CModelROISet* GetItemByID(int32_t id) const;
    // Every set drops the models of regions that left it, as the scanner's regions cleared while another
    // set is the one edited.
    void Synchronize();
    // The collection has no view of its own to refresh.
    void UpdateGUI() override {}

    // ROISets
    // S_FALSE and null for an identifier no set has.
    HRESULT get_Item(LONG id, ROISet** item) override;
    HRESULT get__NewEnum(IUnknown** enumerator) override;
    HRESULT get_Count(LONG* count) override;
};
