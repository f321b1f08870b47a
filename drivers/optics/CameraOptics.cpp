/*
 * Keeps one camera's adapter magnification and sensor format and translates them to and from the
 * choice indices of two fixed tables. The row number is the index: the choice lists hand it out,
 * the setters look up the row with it, and the getters find it again from the stored doubles.
 * Reordering a table therefore changes what an index held by a client means, while archives hold
 * the doubles and are not affected.
 */
#include "drivers/optics/CameraOptics.h"

#include "devices/framework/PropertyChoices.h"
#include "platform/classlib/Archive.h"

#include <array>

namespace {

struct SMount {
    const wchar_t* text;
    double magnification;
};
constexpr std::array<SMount, 3> kMounts = {{{L"1.0x", 1.0}, {L"0.63x", 0.63}, {L"0.5x", 0.5}}};

struct SSensor {
    const wchar_t* text;
    double format;
    double width;
    double height;
};
constexpr std::array<SSensor, 2> kSensors = {
    {{L"2/3", 2.0 / 3.0, 0.0087, 0.0068}, {L"1/2", 0.5, 0.0064, 0.0048}}};

bool IsIndexOf(LONG index, size_t size) {
    return index >= 0 && size_t(index) < size;
}

} // namespace

// The returned numbers repeat the row order of kMounts, so the switch and the table must change
// together.
LONG CCameraOptics::GetMountIndex() const {
    // Tenfold and truncated, so that 0.63 and 0.6 both count as the 0.63x adapter.
    switch (LONG(m_magnification * 10)) {
    case 10:
        return 0;
    case 6:
        return 1;
    case 5:
        return 2;
    default:
        return -1;
    }
}

void CCameraOptics::SetMountIndex(LONG index) {
    if (IsIndexOf(index, kMounts.size()))
        m_magnification = kMounts[size_t(index)].magnification;
}

void CCameraOptics::GetMountChoices(CPropertyChoices& choices) {
    for (size_t i = 0; i < kMounts.size(); ++i)
        choices.AddChoice(kMounts[i].text, LONG(i));
}

LONG CCameraOptics::GetSensorIndex() const {
    // The exact comparison works because the format is copied from the table or passes through the
    // archive as a double.
    return m_sensorFormat == kSensors[1].format ? 1 : 0;
}

void CCameraOptics::SetSensorIndex(LONG index) {
    if (!IsIndexOf(index, kSensors.size()))
        return;
    const SSensor& sensor = kSensors[size_t(index)];
    m_sensorFormat = sensor.format;
    m_sensorWidth = sensor.width;
    m_sensorHeight = sensor.height;
}

void CCameraOptics::GetSensorChoices(CPropertyChoices& choices) {
    for (size_t i = 0; i < kSensors.size(); ++i)
        choices.AddChoice(kSensors[i].text, LONG(i));
}

void CCameraOptics::GetSensorSize(double& width, double& height) const {
    width = m_sensorWidth;
    height = m_sensorHeight;
}

void CCameraOptics::Serialize(CArchive& archive) {
    if (archive.IsStoring())
        archive << m_magnification << m_sensorFormat << m_sensorWidth << m_sensorHeight;
    else
        archive >> m_magnification >> m_sensorFormat >> m_sensorWidth >> m_sensorHeight;
}
