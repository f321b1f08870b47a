/*
 * Builds the table that ties each button or menu id, together with an event filter, to a factory
 * for the action that answers it. Generic rows wrap a command in a CGUIActionGeneric; Own rows
 * make an action class that decides for itself what a notice means. GuiActionRows lists them all
 * and InstallGuiActionRows hands the list to the command manager. Building the table makes no
 * action and no command, because the constructors run only when a row's factory is called.
 */
#include "commands/actions/GuiActionRows.h"

#include "commands/actions/ChooserActions.h"
#include "commands/actions/ExperimentDialogActions.h"
#include "commands/actions/FileActions.h"
#include "commands/actions/GuiActionSaveAll.h"
#include "commands/actions/HelpActions.h"
#include "commands/actions/PanelActions.h"
#include "commands/actions/ViewerToolWindowActions.h"
#include "commands/actions/ViewerZoomAction.h"
#include "commands/cmd/AnnotationCommands.h"
#include "commands/cmd/ExportQuantificationAction.h"
#include "commands/cmd/FileCommands.h"
#include "commands/cmd/PrintCommands.h"
#include "commands/cmd/ProjectionCommands.h"
#include "commands/cmd/QuantificationCommands.h"
#include "commands/cmd/ScanCommands.h"
#include "commands/cmd/ScanSettingCommands.h"
#include "commands/cmd/SnapshotCommands.h"
#include "commands/cmd/ViewerAnalysisCommands.h"
#include "commands/cmd/ViewerDisplayCommands.h"
#include "commands/cmd/WindowCommands.h"
#include "commands/core/GuiAction.h"

namespace {

// A generic row: each installation gets its own action with a fresh prototype.
template <class Command, class... Args> SGuiActionRow Generic(UINT id, int32_t eventFilter, Args... args) {
    // The lambda copies the arguments into the row, so the factory still works after this function
    // has returned; capturing them by reference would leave it reading dead parameters. Each call
    // makes a new command and a new action around it, so two calls share no state. Argument types
    // come from the row as written: uint8_t(0) is stored as a uint8_t, a bare 0 as an int. The
    // copies are const inside the lambda, so a command constructor that takes a non-const
    // reference will not compile here.
    return {id, eventFilter, [=] { return std::make_unique<CGUIActionGeneric>(new Command(args...)); }};
}

// A row of an action class of its own.
template <class ActionClass, class... Args> SGuiActionRow Own(UINT id, int32_t eventFilter, Args... args) {
    // One class can serve several ids: CGUIActionViewerOptions is made with false for one row and
    // true for the other, and CGUIActionSaveAs has two rows, each with an action object of its
    // own. That matters for classes that hold state. CGuiActionBleach subscribes to TM_OpenBleach
    // in its constructor and owns its dialog, so a second live instance would answer the same
    // message with a second dialog.
    return {id, eventFilter, [=] { return std::make_unique<ActionClass>(args...); }};
}

} // namespace

// Latching buttons mostly take two rows, one per event. The release row may repeat the command, as
// 35008 does with eCalcRawData, or set the opposite state, as 35058 does by going from eRender25D
// back to eRender2D. The drawing tools 35062, 35063, 35064, 35085 and 35118 return to
// select-and-move on release, whereas 35104 sends select-and-rotate both times. CGUIActionLoad and
// CGUIActionSave do not look at the notice, so their row's filter is what limits them to the
// latch; the choosers and the LUT action take kAnyEvent and test for the latch themselves.
std::vector<SGuiActionRow> GuiActionRows() {
    // Ids follow no formula, so look them up instead of counting on: channels 0 to 3 have 35044 to
    // 35047, but channel 4 has 35076 and channels 5 to 7 have 35111 to 35113. Navigation modes 0,
    // 1 and 2 belong to 35083, 35016 and 35084. Nothing here catches an id used twice, and some
    // numbers stand behind constants, such as 35114 for kGuiActionTimeLapse and 35034 for the scan
    // mode's kId. The vector copies its rows out of this list, so a row and whatever its factory
    // captures must stay copyable.
    return {
        Generic<CCmdSetCalculationMethod>(35008, kButtonLatched, eCalcRawData),
        Generic<CCmdSetCalculationMethod>(35008, kButtonReleased, eCalcRawData),
        Own<CGUIActionLoad>(kGuiActionLoad, kButtonLatched),
        Generic<CCmdSetCalculationMethod>(35013, kButtonLatched, eCalcDepthMap),
        Generic<CCmdSetCalculationMethod>(35013, kButtonReleased, eCalcDepthMap),
        Own<CGUIActionPinhole>(kGuiActionPinhole, kAnyEvent),
        Generic<CCmdSet3DNavigationMode>(35016, kButtonLatched, 1),
        Generic<CCmdSet3DNavigationMode>(35016, kButtonReleased, 1),
        Generic<CCmdFileNew>(kGuiActionFileNew, kButtonLatched),
        Generic<CCmdSetRendereringAndCalculationMethod>(35022, kButtonLatched, eRender2D, eCalcProjection, 0),
        Generic<CCmdSetRendereringAndCalculationMethod>(35022, kButtonReleased, eRender2D, eCalcProjection,
                                                        0),
        Own<CGUIActionSave>(kGuiActionSave, kButtonLatched),
        Own<CGUIActionSaveAll>(kGuiActionSaveAll, kButtonLatched),
        Own<CGUIActionSaveAs>(kGuiActionSaveAs, kAnyEvent),
        Generic<CCmdSetQuantificationSumProfile>(35027, kButtonLatched),
        Generic<CCmdSetQuantificationNone>(35027, kButtonReleased),
        Generic<CCmdSetRendereringAndCalculationMethod>(35029, kButtonLatched, eRender2D, eCalcProjection, 1),
        Generic<CCmdSetRendereringAndCalculationMethod>(35029, kButtonReleased, eRender2D, eCalcProjection,
                                                        1),
        Generic<CCmdSetQuantificationQuantifyProfile>(35032, kButtonLatched),
        Generic<CCmdSetQuantificationNone>(35032, kButtonReleased),
        Generic<CCmdSetRendereringAndCalculationMethod>(35035, kButtonLatched, eRender2D, eCalcProjection, 2),
        Generic<CCmdSetRendereringAndCalculationMethod>(35035, kButtonReleased, eRender2D, eCalcProjection,
                                                        2),
        Generic<CCmdSetGallery>(kGuiActionGallery, kButtonLatched, true),
        Generic<CCmdSetGallery>(kGuiActionGallery, kButtonReleased, false),
        Generic<CCmdSetSingle>(35038, kButtonLatched),
        Generic<CCmdSetTiled>(35039, kButtonLatched),
        Generic<CCmdToggleAdditionOverlay>(35040, kButtonLatched, true, uint8_t(0)),
        Generic<CCmdToggleAdditionOverlay>(35040, kButtonReleased, false, uint8_t(0)),
        Own<CGUIActionLUT>(kGuiActionLUT, kAnyEvent),
        Generic<CCmdPrint>(kGuiActionPrint, kButtonDown),
        Generic<CCmdViewSetChannel0>(35044, kButtonLatched),
        Generic<CCmdViewSetChannel0>(35044, kButtonReleased),
        Generic<CCmdViewSetChannel1>(35045, kButtonLatched),
        Generic<CCmdViewSetChannel1>(35045, kButtonReleased),
        Generic<CCmdViewSetChannel2>(35046, kButtonLatched),
        Generic<CCmdViewSetChannel2>(35046, kButtonReleased),
        Generic<CCmdViewSetChannel3>(35047, kButtonLatched),
        Generic<CCmdViewSetChannel3>(35047, kButtonReleased),
        Generic<CCmdToggleMovie>(35049, kButtonLatched),
        Generic<CCmdToggleMovie>(35049, kButtonReleased),
        Own<CGUIActionSelectASlice>(kGuiActionSelectASlice, kAnyEvent),
        Generic<CCmdNextFrame>(35051, kButtonDown),
        Generic<CCmdPreviousFrame>(35052, kButtonDown),
        Own<CGUIActionViewerZoom>(kGuiActionViewerZoom, kAnyEvent),
        Generic<CCmdSetRendereringMethod>(35058, kButtonLatched, eRender25D),
        Generic<CCmdSetRendereringMethod>(35058, kButtonReleased, eRender2D),
        Own<CGUIActionPhase>(kGuiActionPhase, kAnyEvent),
        Generic<CCmdSetQuantificationQuantifyHistogramm>(35060, kButtonLatched),
        Generic<CCmdSetQuantificationNone>(35060, kButtonReleased),
        Generic<CCmdToggleLUT>(35061, kButtonDown),
        Generic<CCmdSetROIInteractionDefineRect>(35062, kButtonDown),
        Generic<CCmdSetROIInteractionSelectAndMove>(35062, kButtonReleased),
        Generic<CCmdSetROIInteractioneDefineEllipse>(35063, kButtonDown),
        Generic<CCmdSetROIInteractionSelectAndMove>(35063, kButtonReleased),
        Generic<CCmdSetROIInteractioneDefinePolygon>(35064, kButtonDown),
        Generic<CCmdSetROIInteractionSelectAndMove>(35064, kButtonReleased),
        Generic<CCmdDeleteROIs>(35065, kButtonDown),
        Generic<CCmdCreateAnnotationDoc>(35066, kButtonDown),
        Generic<CCmdSnap>(kGuiActionSnap, kButtonDown),
        Generic<CCmdAnnotationNewLine>(35070, kButtonDown),
        Generic<CCmdAnnotationNewRect>(35071, kButtonDown),
        Generic<CCmdAnnotationNewText>(35072, kButtonDown),
        Generic<CCmdViewSetChannel4>(35076, kButtonLatched),
        Generic<CCmdViewSetChannel4>(35076, kButtonReleased),
        Generic<CCmdSetCalculationMethod>(35079, kButtonLatched, eCalcOrthoSection),
        Generic<CCmdSetCalculationMethod>(35079, kButtonReleased, eCalcOrthoSection),
        Generic<CCmdSet3DNavigationMode>(35083, kButtonLatched, 0),
        Generic<CCmdSet3DNavigationMode>(35083, kButtonReleased, 0),
        Generic<CCmdSet3DNavigationMode>(35084, kButtonLatched, 2),
        Generic<CCmdSet3DNavigationMode>(35084, kButtonReleased, 2),
        Generic<CCmdSetROIInteractioneDefineXT>(35085, kButtonDown),
        Generic<CCmdSetROIInteractionSelectAndMove>(35085, kButtonReleased),
        Generic<CCmdLastFrame>(35088, kButtonDown),
        Generic<CCmdFirstFrame>(35089, kButtonDown),
        Own<CGUIActionWhatsThisHelp>(kGuiActionWhatsThisHelp, kAnyEvent),
        Generic<CCmdSetROIInteractionSelectAndMove>(35095, kButtonDown),
        Generic<CCmdSetROIInteractionSelectAndMove>(35095, kButtonReleased),
        Generic<CCmdToggleROIWizard>(35096, kButtonLatched),
        Generic<CCmdToggleROIWizard>(35096, kButtonReleased),
        Generic<CCmdSnapQuantification>(kGuiActionSnapQuantification, kButtonDown),
        Own<CGUIActionExportQuantification>(kGuiActionExportQuantification, kButtonDown),
        Generic<CCmdPrintQuantification>(kGuiActionPrintQuantification, kButtonDown),
        Generic<CCmdSetROIInteractionSelectAndRotate>(35104, kButtonDown),
        Generic<CCmdSetROIInteractionSelectAndRotate>(35104, kButtonReleased),
        Generic<CCmdViewSetChannel5>(35111, kButtonLatched),
        Generic<CCmdViewSetChannel5>(35111, kButtonReleased),
        Generic<CCmdViewSetChannel6>(35112, kButtonLatched),
        Generic<CCmdViewSetChannel6>(35112, kButtonReleased),
        Generic<CCmdViewSetChannel7>(35113, kButtonLatched),
        Generic<CCmdViewSetChannel7>(35113, kButtonReleased),
        Generic<CCmdSetROIInteractionDefinePoint>(35118, kButtonDown),
        Generic<CCmdSetROIInteractionSelectAndMove>(35118, kButtonReleased),
        Generic<CCmdScanAutoGain>(35129, kButtonLatched),
        Own<CGUIActionPrintPreview>(kGuiActionPrintPreview, kAnyEvent),
        Generic<CCmdAddExperimentWindow>(kGuiActionNewWindow, kButtonLatched),
        Own<CGUIActionSaveAs>(kGuiActionSaveAsMenu, kAnyEvent),
        Own<CGUIActionViewerOptions>(kGuiActionViewerOptions, kAnyEvent, false),
        Own<CGUIActionViewerOptions>(kGuiActionViewerPreferences, kAnyEvent, true),
        Own<CGUIActionProgressView>(kGuiActionProgressView, kAnyEvent),
        // The panels' rows.
        Own<CGUIActionScanSize>(kGuiActionScanSize, kAnyEvent),
        Own<CGUIActionTPeriode>(kGuiActionTPeriode, kAnyEvent),
        Own<CGUIActionSeriesScan>(kGuiActionSeriesScan, kAnyEvent),
        Own<CGUIActionXYStage>(kGuiActionXYStage, kAnyEvent),
        Own<CGUIActionScanFieldRotation>(kGuiActionScanFieldRotation, kAnyEvent),
        Own<CGUIActionSpeed>(kGuiActionSpeed, kAnyEvent),
        Own<CGUIActionZoom>(kGuiActionZoom, kAnyEvent),
        Own<CGUIActionWelvar>(kGuiActionWelvar, kAnyEvent),
        Own<CGUIActionExpansion>(kGuiActionExpansion, kAnyEvent),
        Own<CGUIActionSequential>(kGuiActionSequential, kAnyEvent),
        Own<CGUIActionIPS>(kGuiActionIPS, kAnyEvent),
        Own<CGUIActionZPos>(kGuiActionZPos, kAnyEvent),
        Own<CGUIActionSignalDlg>(kGuiActionSignal, kAnyEvent),
        Own<CGUIActionExtDynamicDlg>(kGuiActionExtDynamic, kAnyEvent),
        Own<CGuiActionTimeLapse>(kGuiActionTimeLapse, kAnyEvent),
        Own<CGuiActionBleach>(kGuiActionBleach, kAnyEvent),
        Own<CGUIActionXYZCalibration>(kGuiActionXYZCalibration, kAnyEvent),
        Own<CGUIActionScaleBar>(kGuiActionScaleBar, kAnyEvent),
        // The instrument panel's choosers.
        Own<CGUIActionScanMode>(CGUIActionScanMode::kId, kAnyEvent),
        Own<CGUIActionObjective>(CGUIActionObjective::kId, kAnyEvent),
        // Zoom-in: the pressed button lets the operator mark the field of the next scan.
        Generic<CCmdEnableZoomIn>(kGuiActionZoomIn, kButtonLatched, true),
        Generic<CCmdEnableZoomIn>(kGuiActionZoomIn, kButtonReleased, false),
        Generic<CCmdTellWhatZoomInNeeds>(kGuiActionZoomIn, kButtonClickedGreyed),
        Generic<CCmdUndoZoomIn>(kGuiActionUndoZoomIn, kButtonLatched),
    };
}

// Builds a fresh table on each call and passes it to the class as a whole, so no CCommandManager
// object is needed here.
void InstallGuiActionRows() {
    CCommandManager::SetTableRows(GuiActionRows());
}
