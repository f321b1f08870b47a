#pragma once
// The AOTFs' branch of the server-node tree: per AOTF its kind, range and units, per laser line its
// wavelength and, for each of the four value sets, the intensity and the low intensity on the physical
// scale. The nodes follow the intensities the AOTFs publish; intensities that clients write go to the
// AOTF models. The branch is built once; AOTFs that come later are not shown.

#include "automation/VirtualHWNode.h"
#include "automation/core/AotfModelFace.h"

#include <memory>
#include <vector>

class TM_HW_Aotf;
class CVirtualAOTF;
class CVirtualAOTFLaserLine;

// The value nodes of one laser line in one value set.
class CVirtualAOTFLaserLineValues : public CVirtualHWNode {
public:
    void Build(CServerNode* parent, CVirtualAOTFLaserLine* line, LONG valueSet, double intensity,
               double lowIntensity);
    // Hands the intensities clients wrote to the AOTF model; its errors pass to the caller.
    void ProcessChanges() override;
    LONG GetValueSet() const;
    // A value the AOTF published, in device units.
    void Update(CAotfModelFace& model, const TM_HW_Aotf& change);

private:
    CServerNodeRef m_muxIndex;
    CServerNodeRef m_intensity;
    CServerNodeRef m_lowIntensity;
    CVirtualAOTFLaserLine* m_pLine = nullptr;
};

class CVirtualAOTFLaserLine : public CVirtualHWNode {
public:
    // Reads the line and its value sets from the model.
    void Build(CServerNode* parent, CAotfModelFace& model, LONG index, CAotfModelsFace& hardware);
    LONG GetIndex() const { return m_nIndex; }
    // The model of the line's AOTF kind, null when there is none now.
    CAotfModelFace* FindModel() const;
    void Update(const TM_HW_Aotf& change);

private:
    CServerNodeRef m_wavelength;
    std::vector<std::unique_ptr<CVirtualAOTFLaserLineValues>> m_values;
    LONG m_nAotfType = 0;
    LONG m_nIndex = 0;
    CAotfModelsFace* m_pHardware = nullptr;
};

class CVirtualAOTF : public CVirtualHWNode {
public:
    // The name clients read as "AOTFType": "Visible", "UV", "IR", "VisibleAndUV", "MP", "BS",
    // "ChaserVisible", "eChaserUV", or "unknown".
    static CString TypeName(LONG type);

    void Build(CServerNode* parent, LONG type, CAotfModelsFace& hardware);
    LONG GetType() const { return m_nType; }
    void Update(const TM_HW_Aotf& change);

private:
    CServerNodeRef m_type;
    CServerNodeRef m_intensityMin;
    CServerNodeRef m_intensityMax;
    CServerNodeRef m_intensityUnit;
    CServerNodeRef m_wavelengthUnit;
    std::vector<std::unique_ptr<CVirtualAOTFLaserLine>> m_lines;
    LONG m_nType = 0;
};

class CVirtualAOTFList : public CVirtualHWNode {
public:
    // Follows TM_HW_Aotf on the GUI thread.
    CVirtualAOTFList();
    ~CVirtualAOTFList() override;

    // "AOTFList" under the parent, with one "AOTF" for each AOTF model but the beam splitter's.
    void Build(CServerNode* parent, CAotfModelsFace& hardware);
    void OnMessage(CLSubscriptive* message) override;

private:
    std::vector<std::unique_ptr<CVirtualAOTF>> m_aotfs;
};
