/*
 * Runs the magnification changer through the stand library's Top calls. Initialize caches the
 * number of positions, which then bounds SetPosition, the position names and the scan choices, and
 * TestChanger decides whether the changer counts as manual. Factor and kind are not cached: each
 * request asks the stand, and GetPositionName joins both into the text that the scan choices show.
 * The chosen scan position is merely stored here and moves nothing.
 */
#include "drivers/stand/DrvSDKTubeOptic.h"

#include "devices/framework/PropertyChoices.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "libs/standlib/Pelmora.h"

IMPLEMENT_SERIAL(CDrvSDKTubeOptic, CDrvSDKDevice, 1)

namespace {

// A plain position adds no text, so its name ends in the space after the factor. The -1 that
// GetPositionType gives on an error becomes "unknown".
const wchar_t* PositionTypeText(LONG type) {
    switch (type) {
    case 1:
        return L"";
    case 2:
        return L"(Bertrand lens)";
    case 3:
        return L"(UV)";
    default:
        return L"unknown";
    }
}

} // namespace

CDrvSDKTubeOptic::~CDrvSDKTubeOptic() {
    DeInitialize();
}

void CDrvSDKTubeOptic::Initialize() {
    InitializeComponent(kSDKTubeoptic, TopGetDescription, L"TubeOptic", [this] {
        int32_t flag = 0;
        m_nPositions = TopGetNoOfPositions(m_hComponent, &flag);
        CheckStandError(flag);
        // As with the tube, only hardware mode 1 counts as real hardware.
        m_bSimulated = TopGetHardwareMode(m_hComponent, &flag) != 1;
        CheckStandError(flag);
        TestChanger();
    });
}

void CDrvSDKTubeOptic::TestChanger() {
    // Set first, so that each early return below leaves the changer manual.
    m_bManual = true;
    int32_t flag = 0;
    const int32_t current = TopGetCurrentPos(m_hComponent, &flag);
    // Without a known starting position there would be nothing to return to, so the test ends
    // before any movement.
    if (CheckStandError(flag) != 0)
        return;
    // From position 1 the target is 2, from any other it is 1. A changer with a single position
    // standing at 1 would need position 2 and is left alone by the next check.
    const int32_t test = current == 1 ? 2 : 1;
    if (test > m_nPositions)
        return;
    TopSetCurrentPos(m_hComponent, test, &flag);
    if (CheckStandError(flag) == 0) {
        const int32_t reached = TopGetCurrentPos(m_hComponent, &flag);
        if (CheckStandError(flag) == 0 && reached == test)
            m_bManual = false;
    }
    // Returns to the starting position whether or not the target was reached, provided no error
    // check has thrown.
    TopSetCurrentPos(m_hComponent, current, &flag);
    CheckStandError(flag);
}

LONG CDrvSDKTubeOptic::GetPosition() {
    CheckInitialized(false);
    return QueryStand(0, [&](int32_t* flag) { return TopGetCurrentPos(m_hComponent, flag); });
}

LONG CDrvSDKTubeOptic::SetPosition(LONG position) {
    CheckInitialized(false);
    if (position < 1 || position > m_nPositions)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_VAL_OUTOFRANGE, Unit(), __LINE__)
                             ->AddParam(GetName())
                             ->AddParam(L"Position")
                             ->AddParamInt(position)
                             ->AddParamInt(1)
                             ->AddParamInt(m_nPositions));
    StandLibraryLock lock;
    if (!HasStandAccess())
        return -1;
    int32_t flag = 0;
    TopSetCurrentPos(m_hComponent, position, &flag);
    CheckStandError(flag);
    // Success is judged by reading back: a request for 3 that ends at 2 answers -1. GetPosition's
    // 0 without stand access can't pass for success, as valid positions start at 1.
    return GetPosition() == position ? position : -1;
}

// Tests IsInitialized instead of calling CheckInitialized, so names can be built before the
// component is ready: position 1 then reads "Pos 1: 0.0x ".
double CDrvSDKTubeOptic::GetMagnification(LONG position) {
    if (!IsInitialized())
        return 0.0;
    return QueryStand(0.0, [&](int32_t* flag) {
        const double magnification = TopGetMag(m_hComponent, position, flag);
        // A value delivered together with an error flag is discarded.
        return *flag ? 0.0 : magnification;
    });
}

LONG CDrvSDKTubeOptic::GetPositionType(LONG position) {
    if (!IsInitialized())
        return 1;
    return QueryStand(-1, [&](int32_t* flag) {
        const int32_t type = TopGetPositionType(m_hComponent, position, flag);
        return *flag ? -1 : type;
    });
}

CString CDrvSDKTubeOptic::GetPositionName(LONG position) {
    CString text;
    if (position < 1 || position > m_nPositions) {
        text.Format(L"pos %d don\u00b4t exist", position);
        return text;
    }
    text.Format(L"Pos %d: %.1fx ", position, GetMagnification(position));
    return text + PositionTypeText(GetPositionType(position));
}

HRESULT CDrvSDKTubeOptic::get_VariousMagnificationCount(LONG* count) {
    return GetAutomationValue(count, m_nPositions);
}

// Changes the upper bound that SetPosition, GetPositionName and the scan choices use, until the
// next initialisation reads the count again.
HRESULT CDrvSDKTubeOptic::put_VariousMagnificationCount(LONG count) {
    return PutAutomationValue(m_nPositions, count);
}

HRESULT CDrvSDKTubeOptic::get_ScanMag(LONG* position) {
    return GetAutomationValue(position, m_nScanMag);
}

HRESULT CDrvSDKTubeOptic::put_ScanMag(LONG position) {
    return PutAutomationValue(m_nScanMag, position);
}

// Value 0 is free for " automatic" because positions start at 1. Each further entry costs two
// stand queries, one for the factor and one for the kind, so three positions mean six.
HRESULT CDrvSDKTubeOptic::get_ScanMag_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        CPropertyChoices list;
        list.AddChoice(L" automatic", 0);
        if (IsInitialized())
            for (LONG position = 1; position <= m_nPositions; ++position)
                list.AddChoice(GetPositionName(position), position);
        list.GetAsVariant(choices);
        return S_OK;
    });
}
