#pragma once
// The models of an image window's ROI sets: one set model per ROI set of the window's context, each
// with the collection of models that mirrors the set's regions. The models never own the sets or the
// regions: those belong to the window's context and the sets' containers.

#include "automation/core/Model.h"
#include "render3d/core/MIVROISets.h"

#include <vector>

class CROI;

class CModelROI : public CModel {
    DECLARE_DYNAMIC(CModelROI)
public:
    explicit CModelROI(CROI* region) : m_region(region) {}
    CROI* GetROI() const { return m_region; }

private:
    CROI* const m_region;
};

class CModelROIs : public CModel {
    DECLARE_DYNAMIC(CModelROIs)
public:
    void SetROISet(CMIVROISet* set) { m_set = set; }
    // The set's container adds the region, which gets a model of its own.
    void AddROI(CROI* region);
    // Drops the models of regions that left the set; the others keep their order.
    void Synchronize();
    // Deletes every region of the set and drops their models.
    void Clear();
    int32_t GetCount() const { return GetChildCount(); }
    CModelROI* GetROIModel(int32_t index) const { return dynamic_cast<CModelROI*>(GetChild(index)); }

private:
    // Removes and releases the child models whose region the test picks.
    template <class Test> void DropModels(Test&& test);

    CMIVROISet* m_set = nullptr;
};

class CModelROISet : public CModel {
    DECLARE_DYNAMIC(CModelROISet)
public:
    CModelROISet();

    void SetROISet(CMIVROISet* set);
    CModelROIs* GetROIsModel() const { return m_rois; }
    // The set's EROISet value; e_ROISET_NONE before a set is given.
    EROISet GetID() const { return m_set ? m_set->GetID() : e_ROISET_NONE; }
    CROIContainer* GetContainer() const { return m_set ? m_set->GetContainer() : nullptr; }

private:
    CModelROIs* m_rois;
    CMIVROISet* m_set = nullptr;
};

class CModelROISets : public CModel {
    DECLARE_DYNAMIC(CModelROISets)
public:
    // One set model per set, in the sets' order.
    void SetROISets(CMIVROISets& sets);
    // The first set model whose set has the identifier, or null.
    CModelROISet* GetItemByID(int32_t id) const;
    // The collection has no view of its own to refresh.
    void UpdateGUI() override {}
};
