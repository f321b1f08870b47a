#pragma once
// The automation model of the scan field's XYZ calibration: the calibration dialog hands the edited
// list back through it into the scan engine's calibration object, which the model reaches through the
// engine and neither owns nor frees.

#include "automation/core/HighLevelXYZCalibList.h"
#include "automation/core/Model.h"

class CHighLevelXYZCalibration;

class CModelHighLevelXYZCalibration : public CModel {
public:
    // Takes the calibration object of the scan engine, which it makes when there is none yet.
    CModelHighLevelXYZCalibration();

    // A copy of the engine's list: changing it changes nothing until it is handed back.
    CHighLevelXYZCalibList GetCalibList() const;
    // The engine's list becomes a copy of the given one.
    void SetCalibList(const CHighLevelXYZCalibList& list);
    // Whether the calibration dialog is on the screen: the dialog's action sets it while it shows it.
    bool IsShown() const { return m_shown; }
    void SetShown(bool shown) { m_shown = shown; }

private:
    CHighLevelXYZCalibration* m_pCalibration;
    bool m_shown = false;
};
