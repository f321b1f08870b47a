#pragma once
// The form of the FCS parameter step: the measuring time and its unit, the fine calibration with the
// calibrated offset, and the multi-point list with its buttons. Its parameters are connected by id to
// the application's; a button that asks the application to act writes its command into "DoCommand".

#include "Applications/fcs/FcsPoints.h"
#include "Applications/framework/App_FormView.h"
#include "foundation/LSubjectValidator.h"

#include <memory>
#include <vector>

struct SFcsParamIds;
class QComboBox;

class CApp_FormView_FCS_Acquis : public CApp_FormView {
public:
    static constexpr UINT kTemplateId = 1262;
    // Control ids.
    static constexpr UINT kTimeEdit = 1290, kUnitsCombo = 1774, kFineCalib = 2350, kMultiPoint = 2351,
                          kSetCalib = 2359, kResetCalib = 2365, kAddPoint = 2360, kRemovePoint = 2361,
                          kPositionPoint = 2364, kRemoveAll = 2366, kSavePoint = 2362, kLoadPoint = 2363,
                          kSnapshot = 2367, kXLabel = 2354, kYLabel = 2355, kPointCombo = 1383,
                          kPointsLabel = 2429, kOffsetX = 2358, kOffsetY = 2357, kOffsetLabel = 2353,
                          kCalibrationLabel = 1771;
    // The commands the buttons send to the application.
    enum ECommand : int32_t {
        kCommandAdd = 3,
        kCommandLoad = 4,
        kCommandSave = 5,
        kCommandShowAll = 6,
        kCommandSingle = 7,
        kCommandSnapshot = 8
    };

    // Keeps the time's maximum at 60 days in the chosen unit.
    class CValidator : public CLSubjectValidator {
    public:
        CValidator(uint32_t showMaxId, uint32_t unitsId) : m_showMaxId(showMaxId), m_unitsId(unitsId) {}
        static double MaximumFor(const CString& units);

    protected:
        void Check() override;

    private:
        uint32_t m_showMaxId;
        uint32_t m_unitsId;
    };

    explicit CApp_FormView_FCS_Acquis(CApp_HelpTipMap* helpTips = nullptr);
    ~CApp_FormView_FCS_Acquis() override;

    // Connects the form's parameters to the application's.
    void SetSubjects(const SFcsParamIds& ids);

    void UpdateControls() override;
    void UpdateControlStates() override;
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    // A button of the form was pressed.
    void OnControlCommand(UINT id);
    void OnSelChangePoints(int index);

    uint32_t GetParamId(const wchar_t* name);

private:
    void Fire(ECommand command);
    template <typename T> T Read(const wchar_t* name, T fallback);
    template <typename T> void Write(const wchar_t* name, const T& value);
    void BuildControls();

    std::unique_ptr<CValidator> m_validator;
    uint32_t m_commandId = 0;
    int m_topGroup = -1, m_calibDisplayGroup = -1, m_calibButtonGroup = -1, m_multiPointGroup = -1;
    FcsPoints::CSBleachPointList m_points;
    QComboBox* m_pointCombo = nullptr;
    bool m_built = false;
};
