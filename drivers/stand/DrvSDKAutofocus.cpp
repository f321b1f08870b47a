/*
 * Keeps the autofocus preferences, which automation properties change, the archive stores and
 * GetSettings copies out as one record. The put methods refuse no value. The video format is held
 * as an index into a list of names, and GetSettings is where that index is checked and turned into
 * text. The choices methods pair each display text with the number that the matching put method
 * takes.
 */
#include "drivers/stand/DrvSDKAutofocus.h"

#include "devices/framework/PropertyChoices.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/InvalidArgException.h"

IMPLEMENT_SERIAL(CDrvSDKAutofocus, CDrvSDKDevice, 1)

namespace {

constexpr DWORD kArchiveVersion = 0;
constexpr LONG kSerialPorts = 12;

} // namespace

// The order of the names is part of the saved format, because only the index is stored: 1 stands
// for M_RS170. Inserting or moving a name would change what existing files select.
CDrvSDKAutofocus::CDrvSDKAutofocus()
    : m_VideoFormats{L"M_DEFAULT",      L"M_RS170",  L"M_RS170_VIA_RGB", L"M_CCIR",
                     L"M_CCIR_VIA_RGB", L"M_NTSC",   L"M_NTSC_YC",       L"M_NTSC_RGB",
                     L"M_PAL",          L"M_PAL_YC", L"M_PAL_RGB"} {}

void CDrvSDKAutofocus::GetSettings(AutofocusSettings& settings) const {
    // With eleven names, 0 to 10 pass, while -1 and 11 throw. The test precedes every assignment,
    // so the caller's record is unchanged on failure.
    if (m_nVideoFormat < 0 || size_t(m_nVideoFormat) >= m_VideoFormats.size())
        throw CInvalidArgException("video format outside the list");
    settings.triggerPort = m_nTriggerPort;
    settings.frameGrabber = m_strFrameGrabber;
    settings.videoFormat = m_VideoFormats[size_t(m_nVideoFormat)];
    settings.accelerated = m_bAcceleratedMode;
    // Any nonzero mode counts as far, although the choices offer just 0 and 1.
    settings.farRange = m_nFocusRangeMode != 0;
    settings.samples = m_nNumberOfSamples;
}

void CDrvSDKAutofocus::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvSDKDevice::Serialize(archive);
        archive << m_nTriggerPort << m_strFrameGrabber << m_nVideoFormat << LONG(m_bAcceleratedMode ? 1 : 0)
                << m_nFocusRangeMode << m_nNumberOfSamples;
        return;
    }
    ReadArchiveVersion(archive, kArchiveVersion, L"DrvSDKAutofocus", GetName());
    CDrvSDKDevice::Serialize(archive);
    // The reads must keep the order of the storing branch, since the values carry no names in the
    // archive.
    m_nTriggerPort = ReadLong(archive);
    archive >> m_strFrameGrabber;
    m_nVideoFormat = ReadLong(archive);
    // Storing writes only 0 or 1, so comparing with 1 restores the flag exactly.
    m_bAcceleratedMode = ReadLong(archive) == 1;
    m_nFocusRangeMode = ReadLong(archive);
    m_nNumberOfSamples = ReadLong(archive);
}

HRESULT CDrvSDKAutofocus::put_TriggerPortName(LONG port) {
    m_nTriggerPort = port;
    return S_OK;
}

HRESULT CDrvSDKAutofocus::get_TriggerPortName_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        CPropertyChoices ports;
        // The choice's value is the port number itself, from 1 to 12, so a stored 2 shows as COM2.
        for (LONG port = 1; port <= kSerialPorts; ++port) {
            CString name;
            name.Format(L"COM%d", port);
            ports.AddChoice(name, port);
        }
        ports.GetAsVariant(choices);
        return S_OK;
    });
}

HRESULT CDrvSDKAutofocus::put_VideoFormat(LONG format) {
    m_nVideoFormat = format;
    return S_OK;
}

HRESULT CDrvSDKAutofocus::get_VideoFormat_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        CPropertyChoices formats;
        for (size_t i = 0; i < m_VideoFormats.size(); ++i)
            formats.AddChoice(m_VideoFormats[i], LONG(i));
        formats.GetAsVariant(choices);
        return S_OK;
    });
}

HRESULT CDrvSDKAutofocus::put_AcceleratedMode(LONG accelerated) {
    m_bAcceleratedMode = accelerated != 0;
    return S_OK;
}

HRESULT CDrvSDKAutofocus::get_AcceleratedMode_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"False", 0}, {L"True", 1}}); });
}

HRESULT CDrvSDKAutofocus::put_FocusRangeMode(LONG mode) {
    m_nFocusRangeMode = mode;
    return S_OK;
}

HRESULT CDrvSDKAutofocus::get_FocusRangeMode_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Near", 0}, {L"Far", 1}}); });
}

HRESULT CDrvSDKAutofocus::put_NumberOfSamples(LONG samples) {
    m_nNumberOfSamples = samples;
    return S_OK;
}
