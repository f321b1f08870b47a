/*
 * Ties dialog ids to makers in CDialogMakers, so an opener that knows only an id gets a prepared
 * dialog. RegisterDialogMakers enters the makers; they run later and build their dialogs from the
 * request's record of texts, its subject or its owner. Some look up the running application's
 * microscope, the edited legend or the bar surface at that moment instead of keeping them. A maker
 * that lacks what its dialog needs may return null. TreeSaver holds the state they share, the save
 * function handed to dialogs that change the hardware tree.
 */
#include "dialogs/DialogRegistry.h"

#include "automation/ModelApplication.h"
#include "automation/core/ApplicationFace.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelMicroscope.h"
#include "automation/hardware/ModelSettings.h"
#include "devices/framework/Device.h"
#include "dialogs/BarDialogs.h"
#include "dialogs/DlgAVIFrameRate.h"
#include "dialogs/DlgCalHadrel2Motor.h"
#include "dialogs/DlgCalSDKMic.h"
#include "dialogs/DlgCalXBlanking.h"
#include "dialogs/DlgCalibrationPhase.h"
#include "dialogs/DlgCreateRepairDisk.h"
#include "dialogs/DlgEditLegendEntries.h"
#include "dialogs/DlgEditPanelBoxTemplates.h"
#include "dialogs/DlgEditROI.h"
#include "dialogs/DlgHadrel2Controller.h"
#include "dialogs/DlgNewTemplateViewer.h"
#include "dialogs/DlgObjective.h"
#include "dialogs/DlgROIGrid.h"
#include "dialogs/DlgSMCalXBlanking.h"
#include "dialogs/DlgStains.h"
#include "dialogs/DlgTraceControl.h"
#include "dialogs/PanelDialogs.h"
#include "dialogs/StandDialogs.h"
#include "dialogs/TextDialogs.h"
#include "dialogs/ValueDialogs.h"
#include "drivers/scanhead/core/CalibrationDevices.h"
#include "drivers/stand/core/ZDriveRangeCalibration.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/dc/WindowHandles.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/core/DockLegende.h"
#include "workspace/core/StatusBars.h"

#include <QString>
#include <memory>

namespace {

using Request = platform::DialogRequest;

// A missing item and an empty one both give an empty text, so makers can pass the result on
// without a check.
CString RecordText(const Request& request, UINT item) {
    const auto found = request.record.find(item);
    return found != request.record.end() ? CString(found->second.c_str()) : CString();
}

template <class Dialog> void RegisterPlain(UINT id) {
    CDialogMakers::Register(id, [](const Request&) { return std::make_unique<Dialog>(); });
}

// A one-text dialog preset with the request's text.
template <class Dialog> void RegisterText(UINT id, std::function<std::unique_ptr<Dialog>()> make) {
    // make is copied into the stored maker, which runs after this function has returned. The
    // dialog names its field through GetEditId, so the request must hold the text under that id.
    CDialogMakers::Register(id, [make](const Request& request) {
        std::unique_ptr<Dialog> dialog = make();
        dialog->SetText(RecordText(request, dialog->GetEditId()));
        return dialog;
    });
}

template <class Dialog> void RegisterText(UINT id) {
    RegisterText<Dialog>(id, [] { return std::make_unique<Dialog>(); });
}

// The X-blanking dialogs, one per kind of x galvanometer and the state-machine board's.
void RegisterXBlankingDialogs();

// The calibration dialogs of the scan head, which the calibration distributor opens for a device.
void RegisterScanHeadServiceDialogs() {
    CDialogMakers::Register(CDlgHadrel2Controller::kId, [](const Request& request) {
        return std::make_unique<CDlgHadrel2Controller>(request.subject);
    });
    CDialogMakers::Register(CDlgCalibrationPhase::kId, [](const Request& request) {
        return std::make_unique<CDlgCalibrationPhase>(request.subject);
    });
    CDialogMakers::Register(CDlgCalHadrel2Motor::kId, [](const Request& request) {
        return std::make_unique<CDlgCalHadrel2Motor>(dynamic_cast<ICalibrationMotorDevice*>(request.subject));
    });
    RegisterXBlankingDialogs();
}

std::function<void()>& TreeSaver() {
    // Made at the first call and empty until SetHardwareTreeSaver fills it; UseTreeSaver takes an
    // empty function as not set.
    static std::function<void()> save;
    return save;
}

// The application's save when it set one; the dialog keeps its own otherwise.
template <class Dialog> void UseTreeSaver(Dialog& dialog) {
    // The dialog gets the saver in force when it is made, so one set later reaches only dialogs
    // made after it.
    if (const std::function<void()> save = TreeSaver())
        dialog.SetTreeSaver(save);
}

void RegisterXBlankingDialogs() {
    CDialogMakers::Register(CDlgCalXBlanking::kId, [](const Request& request) {
        return std::make_unique<CDlgCalXBlanking>(request.subject);
    });
    CDialogMakers::Register(CDlgCalXBlankingNew::kId, [](const Request& request) {
        return std::make_unique<CDlgCalXBlankingNew>(request.subject);
    });
    CDialogMakers::Register(CDlgCalXBlankingRS::kId, [](const Request& request) {
        return std::make_unique<CDlgCalXBlankingRS>(request.subject);
    });
    CDialogMakers::Register(CDlgSMCalXBlanking::kId, [](const Request& request) {
        auto dialog = std::make_unique<CDlgSMCalXBlanking>(request.subject);
        UseTreeSaver(*dialog);
        return dialog;
    });
}

// The running application's hardware model; none is made for a dialog.
const CModelHardware* Hardware() {
    // Gives null when there is no application or when it is not a CModelApplication; callers treat
    // that as no hardware.
    const auto* application = dynamic_cast<CModelApplication*>(CMirellApplicationFace::Get());
    return application != nullptr ? application->GetHardware() : nullptr;
}

CModelMicroscope* Microscope() {
    const CModelHardware* hardware = Hardware();
    return hardware != nullptr ? hardware->GetMicroscope() : nullptr;
}

// The objectives window opens only on a stand with a turret; what stops it is shown.
std::unique_ptr<QWidget> MakeObjectiveDialog() {
    CModelMicroscope* microscope = Microscope();
    // Both failures take one path: a missing microscope is turned into the kind of error that
    // GetSlotCount may throw, so the catch shows either one and no dialog is made.
    try {
        if (microscope == nullptr)
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(E_LHR_MICROSCOPECONFIGERROR,
                                                                              L"ModelMicroscope", __LINE__));
        // Called for its exception alone; the count is dropped. It has to come before the dialog
        // is built, so that a failing stand opens no window.
        microscope->GetSlotCount();
    } catch (const CLErrorPtr& error) {
        error->Show();
        return nullptr;
    }
    auto dialog = std::make_unique<CDlgObjective>(*microscope);
    UseTreeSaver(*dialog);
    // The hardware is looked up anew at each call instead of being captured, so the callback holds
    // no pointer that could go stale. Without hardware or settings, names stays as the caller
    // passed it.
    dialog->SetFilterNames([](LONG kind, std::vector<CString>& names) {
        const CModelHardware* hardware = Hardware();
        if (const CModelSettings* settings = hardware != nullptr ? hardware->GetSettings() : nullptr)
            settings->GetFilterNames(kind, names);
    });
    return dialog;
}

// The microscope's stand dialogs: nothing without a microscope model.
void RegisterStandDialogs() {
    CDialogMakers::Register(CDlgObjective::kId, [](const Request&) { return MakeObjectiveDialog(); });
    CDialogMakers::Register(CDlgMicroscopeInitializationError::kId, [](const Request& request) {
        CModelMicroscope* microscope = Microscope();
        return microscope != nullptr
                   ? std::make_unique<CDlgMicroscopeInitializationError>(
                         *microscope, RecordText(request, CDlgMicroscopeInitializationError::kItemErrorText))
                   : nullptr;
    });
    // This maker asks for no microscope, so a hardware error can be shown even when there is no
    // model.
    CDialogMakers::Register(CDlgHardwareError::kId, [](const Request& request) {
        auto dialog = std::make_unique<CDlgHardwareError>();
        dialog->SetErrorText(RecordText(request, CDlgHardwareError::kRecordText));
        return dialog;
    });
    // The return type is spelled out because the two returns, a null and a CDlgCalSDKMic, would
    // otherwise give the lambda no common type. A subject without the z-drive interface opens
    // nothing.
    CDialogMakers::Register(CDlgCalSDKMic::kId, [](const Request& request) -> std::unique_ptr<QWidget> {
        auto* zDrive = dynamic_cast<IZDriveRangeCalibration*>(request.subject);
        if (zDrive == nullptr)
            return nullptr;
        auto dialog = std::make_unique<CDlgCalSDKMic>();
        dialog->SetZDrive(zDrive);
        UseTreeSaver(*dialog);
        return dialog;
    });
}

// Over the legend whose edit runs: its lines go in, and OK hands the shown ones back to it.
std::unique_ptr<CDlgEditLegendEntries> MakeLegendEntriesDialog() {
    auto dialog = std::make_unique<CDlgEditLegendEntries>();
    CLegendeControl* legend = CLegendeControl::GetEdited();
    // With no legend in edit the dialog is still made, but without entries and with nothing
    // connected to its OK.
    if (legend == nullptr)
        return dialog;
    // The dialog gets plain pointers while the table keeps ownership, so the entries must live as
    // long as the dialog uses them.
    std::vector<CLegendEntry*> all;
    if (const LegendEntries* table = legend->GetEntryTable())
        for (const auto& entry : *table)
            all.push_back(entry.get());
    dialog->SetEntries(std::move(all), legend->GetDisplayedEntries());
    // The raw pointer stays valid when the unique_ptr is returned, since only ownership moves. As
    // the context object it also ends the connection with the dialog; legend is captured bare and
    // has to be alive when OK is pressed.
    CDlgEditLegendEntries* shown = dialog.get();
    QObject::connect(shown, &QDialog::accepted, shown,
                     [legend, shown] { legend->SetDisplayedEntries(shown->GetShownEntries()); });
    return dialog;
}

} // namespace

void RegisterDialogMakers() {
    RegisterStandDialogs();
    CDlgEditROI::RegisterMaker();
    CDlgROIGrid::RegisterMaker();
    CDialogMakers::Register(CDlgEditValues::kId, [](const Request& request) {
        auto dialog = std::make_unique<CDlgEditValues>();
        dialog->SetRange(CDlgEditValues::kEditMinimum, CDlgEditValues::kEditMaximum);
        if (const auto found = request.record.find(CDlgEditValues::kItemValue); found != request.record.end())
            dialog->SetValue(QString::fromStdWString(found->second).toDouble());
        return dialog;
    });
    CDialogMakers::Register(CDlgLegendInfo::kId, [](const Request& request) {
        auto dialog = std::make_unique<CDlgLegendInfo>();
        CDlgLegendInfo::Texts texts;
        for (int i = 0; i < CDlgLegendInfo::kTextCount; ++i)
            texts[size_t(i)] = RecordText(request, CDlgLegendInfo::kFirstItem + UINT(i));
        dialog->SetTexts(texts);
        return dialog;
    });
    RegisterText<CDlgNameOfFS>(CDlgNameOfFS::kId);
    RegisterText<CDlgTemplateName>(CDlgTemplateName::kId);
    RegisterText<CDlgEditBleachPoint>(CDlgEditBleachPoint::kId);
    RegisterText<CDlgChangeButtonBarCaption>(CDlgChangeButtonBarCaption::kId);
    RegisterText<CDlgButtonBarCaption>(CDlgButtonBarCaption::kId, [] {
        // The dialog asks this function whether a bar already has the caption. The surface is
        // fetched at each question; without one no caption counts as used.
        return std::make_unique<CDlgButtonBarCaption>([](const CString& caption) {
            const CDescriptorSurface* surface = CDescriptorSurface::Get();
            return surface != nullptr && surface->HasBarCaption(caption);
        });
    });
    CDialogMakers::Register(CDlgDeleteButtonBar::kId, [](const Request& request) {
        auto dialog = std::make_unique<CDlgDeleteButtonBar>();
        dialog->SetBarName(RecordText(request, CDlgDeleteButtonBar::kItemBarName));
        return dialog;
    });
    RegisterPlain<CDLGInfoMessage>(CDLGInfoMessage::kId);
    // Made without a registry or a layer, it draws on the program's own registry and lists nothing
    // until the opener sets a layer or the user clicks one.
    RegisterPlain<CDlgDeviceSelection>(CDlgDeviceSelection::kId);
    RegisterPlain<CDialog_AVIFrameRate>(CDialog_AVIFrameRate::kId);
    // The knob's step table comes in the record: factor, step bounds, unit and steps.
    CDialogMakers::Register(DlgPanelSelectivity::kId, [](const Request& request) {
        auto dialog = std::make_unique<DlgPanelSelectivity>();
        const auto number = [&](UINT item, double absent) {
            bool ok = false;
            const double value = QString::fromStdWString(RecordText(request, item).Str()).toDouble(&ok);
            return ok ? value : absent;
        };
        dialog->SetFactor(number(DlgPanelSelectivity::kRecordFactor, 1.0));
        dialog->SetMaximumSteps(int(number(DlgPanelSelectivity::kRecordMaximumSteps, 1)));
        dialog->SetMinimumSteps(int(number(DlgPanelSelectivity::kRecordMinimumSteps, 1)));
        dialog->SetSteps(long(number(DlgPanelSelectivity::kItemSteps, 1)));
        if (const CString unit = RecordText(request, DlgPanelSelectivity::kRecordUnit); !unit.IsEmpty())
            dialog->SetUnit(unit);
        return dialog;
    });
    RegisterPlain<CDlgSetValues>(CDlgSetValues::kId);
    RegisterPlain<CDlgTraceControl>(CDlgTraceControl::kId);
    RegisterScanHeadServiceDialogs();
    RegisterPlain<CDlgStains>(CDlgStains::kId);
    RegisterPlain<CDlgCreateRepairDisk>(CDlgCreateRepairDisk::kId);
    RegisterPlain<CDlgNewTemplateViewer>(CDlgNewTemplateViewer::kId);
    // The panel-box bar that asks refreshes its knob texts after a load.
    CDialogMakers::Register(CDlgEditPanelBoxTemplates::kId, [](const Request& request) {
        // An owner whose window is no CPanelBoxBar gives null here, and the dialog is made without
        // a bar to refresh.
        return std::make_unique<CDlgEditPanelBoxTemplates>(
            dynamic_cast<CPanelBoxBar*>(platform::WindowOf(request.owner)));
    });
    CDialogMakers::Register(CDlgEditLegendEntries::kId,
                            [](const Request&) { return MakeLegendEntriesDialog(); });
}

void SetHardwareTreeSaver(std::function<void()> save) {
    // An empty function takes the application's save away again, and dialogs made afterwards keep
    // their own.
    TreeSaver() = std::move(save);
}
