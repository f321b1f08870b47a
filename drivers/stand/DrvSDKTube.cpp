/*
 * Translates prism and port requests into the stand library's Tub calls and keeps what
 * initialisation learned about the tube. Initialize caches the exit count, the exit text, the
 * simulation flag and the naming variant, then lets TestPrism decide whether the tube counts as
 * manual. Position, port validity and sensor mode are asked from the stand on every call, while
 * port names come from a fixed table. The methods that query the stand pass CheckInitialized
 * first, and the flag each library call fills goes to CheckStandError or through QueryStand.
 */
#include "drivers/stand/DrvSDKTube.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "libs/standlib/Pelmora.h"

#include <cstdint>
#include <iterator>

IMPLEMENT_SERIAL(CDrvSDKTube, CDrvSDKDevice, 1)

namespace {

constexpr int32_t kTextBuffer = 128;
constexpr LONG kHighestPort = 4;
constexpr LONG kNoPort = 100;
constexpr LONG kPeriodUnit = 100;

// One row per port, found by port number minus one, so the order of the rows matters. The code is
// independent of the row: port 2 answers code 3.
struct PortName {
    const wchar_t* name;
    const wchar_t* kolmiName;
    LONG code;
};
constexpr PortName kPortNames[] = {
    {L"Rear Port", L"Side Port", 1},
    {L"Top Port", L"Bottom Port", 3},
    {L"Visual Port", L"Visual Port", 2},
};

} // namespace

CDrvSDKTube::~CDrvSDKTube() {
    DeInitialize();
}

void CDrvSDKTube::Initialize() {
    InitializeComponent(kSDKTube, TubGetDescription, L"Tube", [this] {
        int32_t flag = 0;
        // Zeroed so that the conversion below reads an empty text if the library writes nothing.
        char text[kTextBuffer] = {};
        m_nExitCount = TubGetAllExits(m_hComponent, text, kTextBuffer, &flag);
        CheckStandError(flag);
        m_strExits = CString::FromUtf8(text);
        // Any hardware mode other than 1 counts as simulated.
        m_bSimulated = TubGetHardwareMode(m_hComponent, &flag) != 1;
        CheckStandError(flag);
        // The driver is named after its controller: "Tovaro " and the stand's model come first.
        const CString name = GetName();
        const CString family = L"Tovaro ";
        // Both parts must match at their start: "Tovaro Kolmi2 ..." leaves "Kolmi2 ..." after the
        // seven characters of the family, and only then do the Kolmi2 port names apply.
        m_bKolmi2Tube = name.Find(family) == 0 && name.Mid(family.GetLength()).Find(L"Kolmi2") == 0;
        TestPrism();
    });
}

// Manual is the starting assumption, so a tube without a second valid port keeps it and is never
// moved. With the prism at port 1, ports 2 to 4 are tried in turn and the first valid one becomes
// the target.
void CDrvSDKTube::TestPrism() {
    m_bManual = true;
    int32_t flag = 0;
    const int32_t current = TubGetPrismPos(m_hComponent, 1, &flag);
    CheckStandError(flag);
    int32_t test = 0;
    for (int32_t position = 1; position <= kHighestPort && !test; ++position) {
        if (position == current)
            continue;
        const int32_t valid = TubIsValidPortNo(m_hComponent, 1, position, &flag);
        CheckStandError(flag);
        if (valid == 1)
            test = position;
    }
    if (!test)
        return;
    TubSetPrismPos(m_hComponent, 1, test, &flag);
    const bool moved = flag == 0;
    CheckStandError(flag);
    if (moved) {
        // An accepted move is not proof enough; the prism has to report the target port itself.
        const int32_t reached = TubGetPrismPos(m_hComponent, 1, &flag);
        CheckStandError(flag);
        m_bManual = reached != test;
    }
    // A test move that reported an error without throwing still arrives here, so the prism is sent
    // back then too.
    TubSetPrismPos(m_hComponent, 1, current, &flag);
    CheckStandError(flag);
}

LONG CDrvSDKTube::GetPosition(LONG prism) {
    CheckInitialized(false);
    return QueryStand(0, [&](int32_t* flag) { return TubGetPrismPos(m_hComponent, prism, flag); });
}

LONG CDrvSDKTube::SetPosition(LONG position, LONG prism) {
    CheckInitialized(false);
    if (!IsValidPort(position, prism))
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_VAL_INVALIDCHOICE, Unit(), __LINE__)
                             ->AddParam(GetName())
                             ->AddParam(L"Position")
                             ->AddParamInt(position)
                             ->AddParamInt(m_nExitCount));
    StandLibraryLock lock;
    if (!HasStandAccess())
        return -1;
    int32_t flag = 0;
    LONG result = TubSetPrismPos(m_hComponent, prism, position, &flag);
    CheckStandError(flag);
    // A positive answer is replaced by a fresh reading, so the caller gets the port the prism
    // reports, not the one requested. Zero or less is passed on unchanged.
    if (result > 0)
        result = GetPosition(prism);
    return result;
}

LONG CDrvSDKTube::GetPositionCount(CString& text) {
    text = m_strExits;
    return m_nExitCount;
}

bool CDrvSDKTube::IsValidPort(LONG port, LONG prism) {
    CheckInitialized(false);
    return QueryStand(false,
                      [&](int32_t* flag) { return TubIsValidPortNo(m_hComponent, prism, port, flag) == 1; });
}

// Port 2 gives "Top Port", or "Bottom Port" on a Kolmi2 tube. Port 4 can be probed by TestPrism
// but has no row here, so it gets an empty text and 100.
LONG CDrvSDKTube::GetPortName(CString& text, LONG port, LONG prism) {
    CheckInitialized(false);
    text.Empty();
    if (prism != 1 || port < 1 || port > LONG(std::size(kPortNames)))
        return kNoPort;
    const PortName& entry = kPortNames[port - 1];
    text = m_bKolmi2Tube ? entry.kolmiName : entry.name;
    return entry.code;
}

LONG CDrvSDKTube::GetSensorMode() {
    CheckInitialized(false);
    return QueryStand(0, [&](int32_t* flag) { return TubGetSensorMode(m_hComponent, flag); });
}

HRESULT CDrvSDKTube::get_ActiveExitCount(LONG* count) {
    return GetAutomationValue(count, m_nExitCount);
}

// Overwrites the cached count that GetPositionCount answers; the next initialisation replaces it
// with the library's. Port validity does not depend on it.
HRESULT CDrvSDKTube::put_ActiveExitCount(LONG count) {
    return PutAutomationValue(m_nExitCount, count);
}

HRESULT CDrvSDKTube::get_ActiveExits(BSTR* exits) {
    return AutomationCall([&] { return AnswerText(exits, m_strExits); });
}

// The integer division drops the remainder: 250 ms reads as 2.
HRESULT CDrvSDKTube::get_PollSensorFreq(LONG* period) {
    return GetAutomationValue(period, LONG(m_nPollSensorPeriod / kPeriodUnit));
}

HRESULT CDrvSDKTube::put_PollSensorFreq(LONG period) {
    return AutomationCall([&] {
        // A period of milliseconds that no LONG holds is no period.
        if (period > INT32_MAX / kPeriodUnit || period < INT32_MIN / kPeriodUnit)
            return E_INVALIDARG;
        // The check above keeps this product in range: 21474836 becomes 2147483600, while 21474837
        // is refused.
        m_nPollSensorPeriod = period * kPeriodUnit;
        return S_OK;
    });
}

HRESULT CDrvSDKTube::get_PollSensorFreq_Unit(BSTR* unit) {
    return AutomationCall([&] { return AnswerText(unit, L"100ms"); });
}
