#pragma once
// The FCS wizard's validator: the FCS parameters on the application's subject, the parameter and the
// experiment steps, the tie to the persistent record, and the saving and loading of the point list.

#include "Applications/fcs/FcsPoints.h"
#include "Applications/framework/App_Validator_Wizard.h"

#include <cstdint>
#include <vector>

class CApp_PersistentInformation_FCS;

// The ids of the FCS parameters in the application's subject; 0 until the parameter exists.
struct SFcsParamIds {
    uint32_t bleachTimeCount = 0, viewerImageDescription = 0, viewerScanUpdate = 0, time = 0, units = 0,
             positionX = 0, positionY = 0, offsetX = 0, offsetY = 0, doCommand = 0, fineCalib = 0,
             startCalib = 0, setCalib = 0, resetCalib = 0, setMultiPoint = 0, addMultiPoint = 0,
             removeMultiPoint = 0, removeAllMultiPoint = 0, positionMultiPoint = 0, saveMultiPoint = 0,
             loadMultiPoint = 0, updatePoints = 0, pointSelection = 0, triggMsg = 0, pointFrame = 0,
             imageFrame = 0, snapshot = 0;
};

class CApp_Validator_FCS : public CApp_Validator_Wizard {
public:
    // The user-interface ids of the two step pages.
    static constexpr uint32_t kParamPage = 1;
    static constexpr uint32_t kExperimentPage = 2;

    CApp_Validator_FCS();
    ~CApp_Validator_FCS() override;

    // The record is reset with skip-store set, then the wizard goes back to its first step.
    bool Reset() override;

    const SFcsParamIds& GetFcsIds() const { return m_fcsIds; }
    CApp_PersistentInformation_FCS* GetPersistentInformation() const { return m_persistent; }
    void SetCurrentFrame(int frame);
    FcsPoints::CViewerPointList GetViewerPointList() const;

    // Asks for a file and writes the point list there: a new name gets a folder of that name; an
    // empty list is not saved. Clears the save request.
    void SavePoints();
    // Asks for a point file and replaces the point list with its points once all were read; a bad
    // file throws its error and leaves the list as it was. Sets the update request and clears the
    // load request.
    void LoadPoints();

    uint32_t GetParamStepId() const { return m_paramStepId; }
    uint32_t GetExperimentStepId() const { return m_experimentStepId; }

protected:
    bool AddOwnParameters() override;
    bool CreateStepValidators() override;
    bool BuildStepTables(std::vector<uint32_t>& stepOrder, std::vector<uint32_t>& accessibleSteps) override;

private:
    // The list into the chosen file, or into a folder of its name when it is new.
    void WritePoints(const CString& chosen);

    uint32_t m_paramStepId = 0;
    uint32_t m_experimentStepId = 0;
    CApp_PersistentInformation_FCS* m_persistent = nullptr;
    SFcsParamIds m_fcsIds;
    FcsPoints::CSBleachPointList m_loadBuffer;
};
