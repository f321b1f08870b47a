/*
 * Turns the bytes that a box sends over a serial line into signed step counts per knob. Initialize
 * opens the port and then greets the box; after that ReadKnobCounts blocks in a read until bytes
 * come or CancelRead ends it, and adds each step to the array that Poll works on.
 */
#include "drivers/peripherals/DrvPanelBox.h"

IMPLEMENT_SERIAL(CDrvPanelBox, CPhysicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvPanelBox";
constexpr DWORD kArchiveVersion = 3;
constexpr DWORD kGreetingTimeout = 5000;
constexpr DWORD kNoTimeLimit = 0xFFFFFFFF;

// Bits of a knob report byte: a step, its direction (set: up) and the mark of a knob report; bits 2 to
// 4 hold the inverted knob number.
constexpr unsigned kStepBit = 0x01, kUpBit = 0x02, kReportBit = 0x20;

LONG KnobOf(unsigned report) {
    // Byte 0x37 has 101 in bits 2 to 4, inverted 010, so it is knob 2; its step, up and mark bits
    // are set, which makes it +1. Byte 0x35 is the same knob one step down.
    return LONG((~report >> 2) & 0x07);
}

} // namespace

CDrvPanelBox::CDrvPanelBox() : CKnobBoxDriver(kUnit, 7, kStepsPerTurn) {
    OnLinkChanged();
}

void CDrvPanelBox::OnLinkChanged() {
    SetName(L"Serial " + GetDescription());
}

void CDrvPanelBox::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        CDrvV24Device::Initialize();
        GetPort()->Write(CString(std::wstring(1, wchar_t(0x01))), kGreetingTimeout);
    });
}

void CDrvPanelBox::ReadKnobCounts(CPanelBoxEventArray& counts) {
    Poll(counts, m_panels, [&] {
        CString reports;
        ReadOnce(reports, kNoTimeLimit);
        for (const wchar_t character : reports.Str()) {
            const unsigned report = unsigned(character) & 0xFF;
            const LONG knob = KnobOf(report);
            // Keeps the index below within the panels. It comes before the test of the mark, so it
            // applies to every byte read. With seven panels only knob 7 is refused, which is a
            // byte with bits 2 to 4 clear.
            if (knob >= m_panels)
                throw CLErrorPtr(CLMessageManager::GetInstance()
                                     ->AddErrorGeneral(E_HW_CONFIGERROR, kUnit, __LINE__)
                                     ->AddParam(GetName()));
            // A byte that lacks the step bit or the mark counts nothing.
            if ((report & (kStepBit | kReportBit)) == (kStepBit | kReportBit))
                counts[size_t(knob)] += (report & kUpBit) ? 1 : -1;
        }
    });
}

void CDrvPanelBox::CancelRead() {
    if (CDrvV24* port = GetPort())
        port->CancelRead();
}

void CDrvPanelBox::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvV24Device::Serialize(archive);
        archive << m_panels << m_shutdownTimeout << m_sleepTime << m_steps;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CDrvV24Device::Serialize(archive);
    // Each version appended its fields at the end, so the order is fixed; fields that an older
    // archive lacks keep their present values.
    if (version >= 1)
        archive >> m_panels >> m_shutdownTimeout;
    if (version >= 2)
        archive >> m_sleepTime;
    if (version >= 3) {
        // The box's own steps per turn stay whatever was stored.
        LONG stored = 0;
        // Read all the same, to move the archive past the field.
        archive >> stored;
    }
}
