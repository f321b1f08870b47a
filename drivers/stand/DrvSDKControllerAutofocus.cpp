// The stand controller's optics: the stand library's extended autofocus, opened on first use with the
// autofocus driver's settings, and the completion of the objective records from the lens data.

#include "drivers/stand/DrvSDKMicroscopeController.h"

#include "devices/framework/PollThread.h"
#include "devices/logical/Objective.h"
#include "drivers/stand/StandLibraryLock.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "libs/standlib/Autofocus.h"
#include "libs/standlib/Pelmora.h"
#include "platform/classlib/InvalidArgException.h"

namespace {

constexpr const wchar_t* kUnit = L"DrvSDKMicroscopeController";
// Level of the whole array at which UpdateObjectiveData has nothing left to do. A single objective
// can go one higher, to 4, when the lens database knows it.
constexpr LONG kCompleteLevel = 3;
constexpr LONG kResolutionWavelength = 488;

// Codes for af_Control. The code decides what the data pointer means: an int32_t for the sample
// counts and the acceleration, a character buffer for the frame grabber and the video format.
enum AutofocusCommand : int32_t {
    kFarSamples = 111,
    kNearSamples = 113,
    kSetAccelerated = 103,
    kGetAccelerated = 104,
    kFrameGrabber = 105,
    kVideoFormat = 109,
};

CLErrorPtr AutofocusError(const wchar_t* text, int line) {
    return CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, kUnit, line));
}

// Polling stays paused while the object lives, so no poll reaches the stand during a search.
class PollingPause {
public:
    // The pointer is looked up once and kept, so the destructor resumes the same thread that was
    // paused. Without a poll thread both steps are skipped.
    PollingPause() : m_thread(GetPollThread()) {
        if (m_thread)
            m_thread->Pause();
    }
    ~PollingPause() {
        if (m_thread)
            m_thread->Resume();
    }
    // A copy would call Resume a second time from its own destructor.
    PollingPause(const PollingPause&) = delete;
    PollingPause& operator=(const PollingPause&) = delete;

private:
    CPollThread* m_thread;
};

// The stand library's lens readers in the form of the lens database.
void ReadLensData(void* lens, const char* key, const char* field, char* buffer, LONG size, LONG* error) {
    // The library writes its flag to an int32_t, whereas the lens database passes a LONG pointer,
    // so a local variable carries the value across.
    int32_t flag = 0;
    LenGetData(lens, key, field, buffer, size, &flag);
    *error = flag;
}

void ReadUnitFactor(void* lens, const char* field, char* buffer, LONG size, LONG* error) {
    int32_t flag = 0;
    LenGetUnitFactor(lens, field, buffer, size, &flag);
    *error = flag;
}

} // namespace

void InstallLensStandCalls() {
    CMicLensSdkDB::InstallStandCalls(
        {&PelmoraPrivateOpn, &PelmoraGetComponentHandle, &PelmoraClo, &ReadLensData, &ReadUnitFactor});
}

// Accepts any child and ignores those that are not the autofocus driver. The settings are copied,
// so a property changed later reaches the controller only when this runs again.
void CDrvSDKMicroscopeController::SyncAutofocusDriver(CDevice* child) {
    auto* autofocus = dynamic_cast<CDrvSDKAutofocus*>(child);
    if (!autofocus)
        return;
    autofocus->Initialize();
    try {
        autofocus->GetSettings(m_autofocusSettings);
    } catch (const CInvalidArgException&) {
        // A video format outside the driver's list would otherwise leave the controller half open.
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_INITIALIZATIONERROR, kUnit, __LINE__)
                             ->AppendText(autofocus->GetName()));
    }
    // Set last, so the flag stays untouched when the settings were refused.
    m_bAutofocusDriver = true;
}

// Answers false when the extended autofocus is not available or the focus or turret has no handle.
// A failed open or a refused preference throws instead.
bool CDrvSDKMicroscopeController::OpenAutofocus(bool accelerated) {
    if (!m_bAutofocusExtended)
        return false;
    void* focus = nullptr;
    void* turret = nullptr;
    if (!GetComponentHandle(kSDKFocus, focus) || !GetComponentHandle(kSDKTurret, turret) || !focus || !turret)
        return false;
    StandErrorRecord record{};
    if (af_OpenEx(m_hStand, focus, turret, 0, &record) == 0)
        throw AutofocusError(L"Autofocus error!\nCannot open AF - check HW-Tree settings.", __LINE__);
    m_bAutofocusOpen = true;
    int32_t mode = accelerated ? 1 : 0;
    // -1 equals neither mode, so a read that succeeds without writing a value cannot pass the
    // comparison below.
    int32_t readBack = -1;
    // Named strings, because af_Control gets a writable pointer into each and the buffers must
    // outlive the calls.
    std::string frameGrabber = m_autofocusSettings.frameGrabber.ToUtf8();
    std::string videoFormat = m_autofocusSettings.videoFormat.ToUtf8();
    // Both modes open: the read-back must match what was set.
    const bool accepted = af_Control(kSetAccelerated, &mode, &record) != 0 &&
                          af_Control(kGetAccelerated, &readBack, &record) != 0 && readBack == mode &&
                          af_Control(kFrameGrabber, frameGrabber.data(), &record) != 0 &&
                          af_Control(kVideoFormat, videoFormat.data(), &record) != 0;
    // The chain above stops at the first refused call, so the preferences after it are not sent.
    if (!accepted)
        throw AutofocusError(L"Autofocus error!\nCould not set AF preferences.", __LINE__);
    return true;
}

bool CDrvSDKMicroscopeController::RunAutofocus(LONG samples) {
    bool result = true;
    if (!m_bAutofocusOpen)
        result = OpenAutofocus(m_autofocusSettings.accelerated);
    // Lives until the method is left, so polling also resumes when the search throws.
    const PollingPause pause;
    // 0 asks for the driver's own count: with 10 stored, 0 sends 10 and 25 sends 25.
    int32_t count = samples == 0 ? m_autofocusSettings.samples : samples;
    StandErrorRecord record{};
    const bool far = m_autofocusSettings.farRange;
    // Each range has its own sample command, so the command and the search below must be chosen by
    // the same flag.
    if (af_Control(far ? kFarSamples : kNearSamples, &count, &record) == 0)
        return result;
    const int32_t found = far ? af_FarRangeFocus(1, &record) : af_ShortRangeFocus(1, &record);
    if (found == 0)
        throw AutofocusError(
            L"Could not find new autofocus position!\nHint:\nPlease check camera connection, "
            L"tube exit setting and \nlight availability or try another starting position.",
            __LINE__);
    return result;
}

// Completes each objective in steps and records how far it got: 1 phase ring and description, 2
// cover glass, 3 resolutions, 4 prism. Steps already reached are skipped, which keeps their
// existing values. An objective at level 0 that the database knows ends at 4; an unknown one ends
// at 3.
void CDrvSDKMicroscopeController::UpdateObjectiveData(CObjectiveArray* objectives) {
    if (m_nObjectiveDataLevel >= kCompleteLevel || !objectives)
        return;
    // One scratch objective serves the whole loop. It may hold data of an earlier lens, so its
    // fields are used only when found is true.
    CObjective scratch;
    for (CObjective* objective : *objectives) {
        if (!objective)
            continue;
        scratch.SetOrderNumber(objective->GetOrderNumber());
        const bool found = m_lensDatabase.FillObjective(&scratch);
        LONG level = objective->GetDataLevel();
        if (found && level < 1) {
            objective->SetPhaseRing(scratch.GetPhaseRing());
            objective->SetDescription(scratch.GetDescription());
            level = 1;
        }
        if (level < 2) {
            if (found) {
                objective->SetCoverGlass(scratch.GetCoverGlass());
                level = 2;
            } else if (objective->GetCoverGlassThickness() != 0) {
                CString text;
                // Without a database entry the thickness itself becomes the text, with six
                // decimals: 0.17 gives 0.170000. A thickness of 0 leaves the cover glass as it is.
                text.Format(L"%f", objective->GetCoverGlassThickness());
                objective->SetCoverGlass(text);
                level = 2;
            }
        }
        if (level < 3) {
            objective->SetResolutionXY(objective->GetLateralResolution(kResolutionWavelength, 0));
            objective->SetResolutionXZ(objective->GetAxialResolution(kResolutionWavelength, 0, 0));
            level = 3;
        }
        // Level 3 has been reached by now in every case, so only found decides whether the prism
        // is filled in.
        if (found && level < 4) {
            objective->SetICPrism(scratch.GetICPrism());
            level = 4;
        }
        objective->SetDataLevel(level);
    }
    // Later calls return at once while this level stands, so objectives added afterwards are not
    // completed by them.
    m_nObjectiveDataLevel = kCompleteLevel;
}
