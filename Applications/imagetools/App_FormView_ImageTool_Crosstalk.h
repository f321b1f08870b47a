#pragma once
// The crosstalk application's forms: the dye-separation form (tracing method, number of dyes, rescale
// and display) with the validator that keeps the number of dyes within its limit, and the matrix form
// that shows the manual matrix as an editable table with Load, Save and Reset Matrix.

#include "Applications/imagetool_forms/App_FormView_ImageTool.h"
#include "foundation/LSubjectValidator.h"
#include "imagetools/framework/core/ChannelCrossTalkMatrix.h"

#include "controls/lists/GXGridTable.h"

#include <QPointer>

class QTableWidgetItem;

namespace CrosstalkFormTemplates {

constexpr UINT kDyeSeparation = 1223, kMatrix = 1114;
// Dye separation.
constexpr UINT kStrong = 2161, kWeak = 2162, kManual = 2301, kStainEdit = 1166, kStainSpin = 2304,
               kRescale = 2308, kRGBDisplay = 2309, kDyesLabel = 2305, kImageLabel = 2306,
               kPropertiesLabel = 2307, kTracingGroup = 2310;
// Matrix.
constexpr UINT kMatrixGroup = 1530, kTablePlace = 2302, kLoad = 1721, kSave = 1720, kResetMatrix = 2332;

} // namespace CrosstalkFormTemplates

// "StainNumber" at most "MaxNumberOfStains", which is at most 8.
class CApp_FormView_ImageTool_Dye_Seperation_Validator : public CLSubjectValidator {
public:
    static constexpr int32_t kMaxStains = 8;
    void Configure(uint32_t stainNumberId, uint32_t maxNumberId);

protected:
    void Check() override;

private:
    uint32_t m_stainNumberId = 0;
    uint32_t m_maxNumberId = 0;
};

// Observes, in this order: tracing method, enabled flag, stain number, its limit, RGB display, rescale.
class CApp_FormView_ImageTool_Dye_Seperation : public CApp_FormView_ImageTool {
public:
    explicit CApp_FormView_ImageTool_Dye_Seperation(CApp_HelpTipMap* helpTipMap);
    ~CApp_FormView_ImageTool_Dye_Seperation() override;

    void UpdateControls() override;
    void UpdateControlStates() override { UpdateGroupState(); }
    void OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) override { OnRadioButton(id); }

private:
    uint32_t m_tracingMethodId;
    CApp_FormView_ImageTool_Dye_Seperation_Validator m_validator;
};

// Observes, in this order: tracing method, matrix, enabled flag, file command, reset request. Shown
// only for the manual method; the table holds at most 30 rows and 30 columns of the matrix.
class CApp_FormView_ImageTool_Crosstalk : public CApp_FormView_ImageTool {
public:
    static constexpr int32_t kMaxShown = 30;

    explicit CApp_FormView_ImageTool_Crosstalk(CApp_HelpTipMap* helpTipMap);

    void UpdateControls() override;
    void UpdateControlStates() override;
    void OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) override;

    CGXGridTable* GetTable() const { return m_table; }
    // The table's element text: the value with two decimals.
    static CString CellText(double value);

private:
    bool IsManual();
    // The table from the matrix, when the matrix changed since the table was last filled.
    void FillTable();
    // An operator's edit: the element takes a number; any other text gives back the element's value.
    void OnCellEdited(QTableWidgetItem* cell);

    uint32_t m_tracingMethodId;
    uint32_t m_matrixId;
    uint32_t m_commandId;
    uint32_t m_resetId;
    uint32_t m_filledCount = 0;
    bool m_filling = false;
    QPointer<CGXGridTable> m_table;
};
