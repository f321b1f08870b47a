#include "store/base/VeskException.h"

#include "store/base/VeskDebugSystem.h"
#include "store/base/VeskStringHelper.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace KetraVessamo {
namespace {

struct ErrorText {
    int code;
    const char16_t* text;
};

constexpr char16_t kNoMSXML[] = u"Cannot load MSXML4 DLL.";
constexpr char16_t kCorrupt[] = u"KetraVessamoBase.dll and/or the KetraVessamoClient.dll seem to be corrupt. "
                                u"Please reinstall this software.";

constexpr ErrorText kErrorTexts[] = {
    {1, u"Internal Vessamo error. Look up the error code below in the list of Vessamo error codes."},
    {100, u"No Valid Message"},
    {105, kNoMSXML},
    {206, kNoMSXML},
    {300, u"Cannot create file mapping. Please check the size of your temp directory."},
    {303, u"Cannot create a file on the temp directory. Please check your settings."},
    {306, u"Not enough disk space. Please check your temp directory."},
    {1000, u"The Vessamo Server Service could not be started. Please reinstall this software."},
    {1001, u"Unknown error while initializing Windows Sockets 2 (must at least be of version 1.1). Please "
           u"contact your administrator."},
    {1002, u"Cannot connect to the Vessamo Server Service. Please reinstall this software."},
    {1003, u"KetraVessamoBase.dll and the KetraVessamoClient.dll are not of the same version. Please "
           u"reinstall this software."},
    {1004, u"The Version of the Vessamo Server Service is too old. Please reinstall this software."},
    {1005, kCorrupt},
    {1006, kCorrupt},
    {1007, u"The Vessamo Server Service has a diferent minor version number. Please reinstall this software "
           u"and check the TCP/IP port number."},
    {1012, u"Cannot map the current frame into memory."},
};

} // namespace

CVeskException::CVeskException(int code) : m_code(code) {}

CVeskException::CVeskException(int code, int cause, CVeskString folder)
    : m_code(code), m_cause(cause), m_folder(std::move(folder)) {}

CVeskException::~CVeskException() = default;

CVeskString CVeskException::GetDescription() const {
    return m_cause == 0 ? GetDescription(m_code) : Text(m_code) + CauseLine() + CodeLine(m_code);
}

CVeskString CVeskException::CauseLine() const {
    const CVeskString cause = CVeskStringHelper::DecodeError(DWORD(m_cause));
    if (m_folder.IsEmpty())
        return CVeskString(u"\r\n") + cause;
    return CVeskString(u"\r\nThe experiment store cannot use its folder ") + m_folder + u" (" + cause +
           u"). Check that the folder exists and can be written.";
}

CVeskString CVeskException::GetDescription(int code) {
    return Text(code) + CodeLine(code);
}

CVeskString CVeskException::Text(int code) {
    const auto* entry = std::find_if(std::begin(kErrorTexts), std::end(kErrorTexts),
                                     [code](const ErrorText& text) { return text.code == code; });
    if (entry != std::end(kErrorTexts))
        return entry->text;
    CVeskDebugSystem::OutLastError();
    return u"Unexpected Vessamo error.";
}

CVeskString CVeskException::CodeLine(int code) {
    return CVeskString(u"\r\nVesk Error Code:") + CVeskStringHelper::IntString(int32_t(code));
}

} // namespace KetraVessamo
