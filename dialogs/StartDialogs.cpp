#include "dialogs/StartDialogs.h"

#include <string>

int CDlgStartDialog::DoModal() {
    platform::DialogRecord record{
        {kItemMode, std::to_wstring(m_mode)},
        {kItemProfileChoice, std::to_wstring(m_profileChoice)},
        {kItemAutoStart, m_autoStart ? L"1" : L"0"},
        {kItemCloseAfterMs, std::to_wstring(kSplashMs)},
    };
    return platform::DoModalDialog(kId, record, m_parent);
}

std::wstring CDlgCommandLineParameterUsage::UsageText() {
    static const wchar_t* const rows[][2] = {
        {L"-Help, -?", L"Display this dialog."},
        {L"-RegisterServer", L"Register application (normally used by Setup program)."},
        {L"-UnregisterServer", L"Unregister application (normally used by Uninstall program)."},
        {L"-Service",
         L"Enable access to hardware configuration editor and\nservice tools (usage only for trained "
         L"service people)."},
        {L"-N",
         L"Start application in uninitialized mode. In this mode the application\nis very unstable and "
         L"can't work! This option us used only for testing."},
        {L"-M:<filename>", L"Start application with <filename> as hardware configuration file\n(e.g. "
                           L"SIMULATOR.KZF, MACHINE.KZF is default)."},
        {L"-L:<image.xvk>", L"Start application and load <image.xvk> as a Varnok image."},
    };
    std::wstring text = L"Command Line Parameter Usage:\n===========================\n";
    for (const auto& [option, meaning] : rows)
        text += std::wstring(option) + L"\t" + meaning + L"\n";
    return text;
}

int CDlgCommandLineParameterUsage::DoModal(HWND parent) {
    platform::DialogRecord record{{kItemText, UsageText()}};
    return platform::DoModalDialog(kId, record, parent);
}
