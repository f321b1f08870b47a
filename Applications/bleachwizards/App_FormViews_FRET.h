#pragma once
// The FRET acceptor-bleach wizard's own forms: the dye page's choice of the active setting with its
// load and offline buttons, the bleach page's regulation (a number of frames, or an intensity the
// regulated bleach goes down to), and the evaluation page's results with the efficiency formula and
// its report and save buttons. Each form's parameters are connected to the wizard's by the window.

#include "Applications/bleachwizards/App_WizSubValidator_FRET.h"
#include "Applications/framework/App_FormView.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class CApp_ViewerLayouter_Table;
class CApp_ViewerWnd;
class CLChangeManager;

// Paints one of the shipped formula pictures centred on a background colour; it goes with its window.
class CApp_Formula_Window : public QWidget {
public:
    static constexpr UINT kFretEfficiencyFormula = 1190, kFretSensitizedEmissionFormula = 1198;

    CApp_Formula_Window(UINT bitmapId, COLORREF background, QWidget* parent);

    // The picture by its id; null for an unknown id.
    static QImage Picture(UINT bitmapId);
    // The acceptor-bleach formula's window.
    static QWidget* Make(COLORREF background, QWidget* frame) {
        return new CApp_Formula_Window(kFretEfficiencyFormula, background, frame);
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    COLORREF m_background;
};

// The results table of a form: a viewer window over the form's table area with a table layouter bound
// to the form's table parameter; the formula picture goes into the form's formula frame.
class CApp_FRET_ResultArea {
public:
    CApp_FRET_ResultArea() = default;
    ~CApp_FRET_ResultArea();

    // Makes the formula window on the background colour inside its frame.
    using FormulaMaker = QWidget* (*)(COLORREF background, QWidget* frame);

    // Without the formula frame no formula is shown; without the table area the table keeps its place.
    void Create(QWidget& items, UINT formulaFrame, FormulaMaker makeFormula, UINT tableArea,
                uint32_t tableParamId, CLChangeManager& manager);

    CApp_ViewerWnd* GetTableWindow() const { return m_window.get(); }
    CApp_ViewerLayouter_Table* GetTable() const { return m_table.get(); }

private:
    CLChangeManager* m_manager = nullptr;
    std::unique_ptr<CApp_ViewerLayouter_Table> m_table;
    std::unique_ptr<CApp_ViewerWnd> m_window;
};

// A form whose buttons write command values into its "DoCommand", which the window connects to the
// wizard's; the command type is the wizard's.
template <class Command> class TCApp_FormView_FRET_CommandForm : public CApp_FormView {
public:
    TCApp_FormView_FRET_CommandForm(UINT templateId, CApp_HelpTipMap* helpTipMap)
        : CApp_FormView(templateId, helpTipMap), m_commandId(GetOwnSubject().AddParamTyped(L"DoCommand", Command{})) {}

    void ObserveCommand(uint32_t doCommandId) { ConnectSubjectID(doCommandId, m_commandId); }

protected:
    void Fire(Command command) {
        GetOwnSubject().SetValue(m_commandId, command);
        GetOwnChangeManager().Update();
    }
    bool ReadBool(const wchar_t* name, bool fallback) {
        bool value = fallback;
        return GetOwnSubject().GetValueByName(name, value) ? value : fallback;
    }

private:
    uint32_t m_commandId;
};
using CApp_FormView_FRET_CommandForm = TCApp_FormView_FRET_CommandForm<EFRET_AB_Command>;

// "DoCommand" of the sensitized-emission wizard.
enum EFRET_SEM_Command : int32_t {
    eFRET_SEM_None = 0,
    eFRET_SEM_LoadConfiguration = 1,
    eFRET_SEM_SaveConfiguration = 2,
    eFRET_SEM_Report = 3,
    eFRET_SEM_Nothing = 4,
    eFRET_SEM_ClearROIs = 5,
    eFRET_SEM_OfflineEvaluation = 6,
    eFRET_SEM_ComputeFRETImage = 7,
    eFRET_SEM_ComputeEfficiencyImage = 8,
    eFRET_SEM_ApplyZoom = 9,
    eFRET_SEM_LoadCalibration = 10,
    eFRET_SEM_SaveCalibration = 11,
};

// The dye page's form of both FRET wizards: the active setting (donor or acceptor), "Load" and a second
// command button, enabled together while the wizard allows.
template <class Command> class TCApp_FormView_FRET_DyeChoice : public TCApp_FormView_FRET_CommandForm<Command> {
public:
    static constexpr UINT kLoadButton = 2118, kDonor = 2117, kAcceptor = 1193;
    struct SLayout {
        UINT templateId;
        int32_t height;
        // The own parameter of the dye choice.
        const wchar_t* dyeName;
        // The group box around the two buttons.
        const wchar_t* buttonsTitle;
        const wchar_t* donorCaption;
        const wchar_t* loadCaption;
        UINT secondButton;
        const wchar_t* secondCaption;
        const wchar_t* secondHelp;
        Command secondCommand;
    };

    TCApp_FormView_FRET_DyeChoice(const SLayout& layout, CApp_HelpTipMap* helpTipMap);

    void ConnectParameters(uint32_t dyeId, uint32_t enableConfigDialogId, uint32_t doCommandId);

    void UpdateControls() override;
    void UpdateControlStates() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    SLayout m_layout;
    uint32_t m_dyeId, m_enableId;
    int m_group = -1;
};

class CApp_FormView_FRET_Config : public TCApp_FormView_FRET_DyeChoice<EFRET_AB_Command> {
public:
    static constexpr UINT kTemplateId = 1163, kOfflineButton = 2119;
    explicit CApp_FormView_FRET_Config(CApp_HelpTipMap* helpTipMap);
};

class CApp_FormView_FRET_SEM_Config : public TCApp_FormView_FRET_DyeChoice<EFRET_SEM_Command> {
public:
    static constexpr UINT kTemplateId = 1203, kSaveButton = 2124;
    explicit CApp_FormView_FRET_SEM_Config(CApp_HelpTipMap* helpTipMap);
};

class CApp_FormView_FRET_Regulator : public CApp_FormView {
public:
    static constexpr UINT kTemplateId = 1196, kIntensityEdit = 1292, kIntensitySpin = 1777, kRegulator = 2142,
                          kFramesEdit = 1291, kFramesSpin = 1776;

    explicit CApp_FormView_FRET_Regulator(CApp_HelpTipMap* helpTipMap);

    void ConnectParameters(uint32_t bleachAverageNumberId, uint32_t intensityLevelId, uint32_t regulatorId);

    void UpdateControls() override;
    void UpdateControlStates() override;

private:
    uint32_t m_framesId, m_intensityId, m_regulatorId;
    int m_regulatorGroup = -1, m_framesGroup = -1, m_intensityGroup = -1;
};

class CApp_FormView_FRET_Result : public CApp_FormView_FRET_CommandForm {
public:
    static constexpr UINT kTemplateId = 1186, kResultsGroup = 2122, kFormulaFrame = 2128, kTableArea = 2120,
                          kSaveGroup = 2121, kReportButton = 2123, kSaveButton = 2124;

    explicit CApp_FormView_FRET_Result(CApp_HelpTipMap* helpTipMap);

    void ConnectParameters(uint32_t graphsAndStatisticId, uint32_t isOfflineModeId, uint32_t doCommandId);

    void UpdateControls() override;
    void UpdateControlStates() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

    CApp_ViewerWnd* GetTableWindow() const { return m_results.GetTableWindow(); }

private:
    uint32_t m_tableId, m_offlineId;
    int m_reportGroup = -1, m_saveGroup = -1;
    CApp_FRET_ResultArea m_results;
};
