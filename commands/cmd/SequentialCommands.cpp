/*
 * Carries out the operator's work with sequential scans and with stored setting files. Switching
 * sequential scanning, editing its list of methods and storing settings go to the scanner model,
 * whereas loading, renaming and deleting a single setting file go to the settings model.
 * Constructors touch neither model nor file; they keep the arguments and prepare the texts. Where
 * the settings model answers false, the command turns this into a CLErrorPtr exception for its
 * caller.
 */
#include "commands/cmd/SequentialCommands.h"

#include "automation/hardware/ModelSettings.h"
#include "commands/cmd/ModelAccess.h"
#include "commands/core/MacroText.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "jobs/ModelScanner.h"

using command_models::ScannerModel;
using command_models::SettingsModel;

namespace {

// Gives the origin as the macro line spells it. Any value other than the two known ones becomes
// eUnknownUser, so the recorded statement never lacks its second argument.
const wchar_t* OriginName(LONG origin) {
    switch (origin) {
    case CCmdDoFilterSetting::kCurrentUser:
        return L"eCurrentUser";
    case CCmdDoFilterSetting::kCompany:
        return L"eCompany";
    default:
        return L"eUnknownUser";
    }
}

// The error of a setting file that could not be moved or removed.
CLErrorPtr FileError(const wchar_t* format, const CString& first, const CString& second, int line) {
    // Both texts are always passed; a format with a single %s uses the first and ignores the
    // second. The line number comes from the caller, so the error points to the command that
    // failed and not to this helper. The error is only built here: the caller has to throw it.
    CString text;
    text.Format(format, first.GetString(), second.GetString());
    return CLErrorPtr(
        CLMessageManager::GetInstance()->AddGenericError(text, L"SequentialCommands.cpp", line));
}

} // namespace

CCmdEnableSequential::CCmdEnableSequential(bool on) : m_bOn(on) {
    m_sDescription.Format(L"CCmdEnableSequential:%i", int(on));
    m_sMacro = on ? L"Scanner.EnableSequentialScan true" : L"Scanner.EnableSequentialScan false";
}

void CCmdEnableSequential::Execute(bool) {
    ScannerModel().EnableSequentialScan(m_bOn);
}

// The mode number goes unchanged into both texts and, on execution, to the scanner.
CCmdSequentialMode::CCmdSequentialMode(LONG mode) : m_nMode(mode) {
    m_sDescription.Format(L"CCmdSequentialMode:%i", mode);
    m_sMacro.Format(L"Scanner.SetSequentialScanMode %i", mode);
}

void CCmdSequentialMode::Execute(bool) {
    ScannerModel().SetSequentialScanMode(m_nMode);
}

CCmdAddFilterSetting::CCmdAddFilterSetting(const CString& path) : m_sPath(path) {
    m_sDescription = L"CCmdAddFilterSetting:" + path;
    m_sMacro.Format(L"Scanner.AddSequentialMethod \"%s\"", path.GetString());
}

void CCmdAddFilterSetting::Execute(bool) {
    ScannerModel().AddSequentialMethod(m_sPath);
}

// A method is removed by its index in the list, although it was added by its path.
CCmdRemoveOneSequence::CCmdRemoveOneSequence(LONG index) : m_nIndex(index) {
    m_sDescription.Format(L"CCmdRemoveOneSequence:%i", index);
    m_sMacro.Format(L"Scanner.RemoveSequentialMethod \"%d\"", index);
}

void CCmdRemoveOneSequence::Execute(bool) {
    ScannerModel().RemoveSequentialMethodAt(m_nIndex);
}

// Sets no macro line, unlike the commands that add or remove a method.
CCmdSaveFilterSetting::CCmdSaveFilterSetting(const CString& path) : m_sPath(path) {
    m_sDescription = L"CCmdSaveFilterSetting:" + path;
}

void CCmdSaveFilterSetting::Execute(bool) {
    ScannerModel().StoreSetting(m_sPath);
}

// Path and mask do the loading; name and origin serve only the macro line. The name "Green" with
// kCompany is recorded as LoadInstrumentParameterSetting "Green", eCompany, without the path.
CCmdDoFilterSetting::CCmdDoFilterSetting(const CString& path, const CInstrumentSettingsMask& setting,
                                         LONG origin, const CString& name)
    : m_sPath(path), m_setting(setting), m_nOrigin(origin), m_sName(name) {
    m_sDescription = L"CCmdDoFilterSetting:" + QuoteMacroText(path);
    m_sMacro.Format(L"LoadInstrumentParameterSetting \"%s\", %s", QuoteMacroText(name).GetString(),
                    OriginName(origin));
}

void CCmdDoFilterSetting::Execute(bool) {
    // A false result would otherwise go unnoticed, so it becomes an error that carries the path as
    // its parameter. An exception thrown by LoadSetting itself passes on unchanged.
    if (!SettingsModel().LoadSetting(m_sPath, m_setting))
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_AL_CANNOTLOADIPS, L"SequentialCommands.cpp", __LINE__)
                             ->AddParam(m_sPath));
}

CCmdChangeNameFilterSetting::CCmdChangeNameFilterSetting(const CString& oldPath, const CString& newPath)
    : m_sOldPath(oldPath), m_sNewPath(newPath) {
    m_sDescription =
        L"CCmdChangeNameFilterSetting:" + QuoteMacroText(oldPath) + L"->" + QuoteMacroText(newPath);
}

void CCmdChangeNameFilterSetting::Execute(bool) {
    // The paths are passed in the order old, new, and the error text names them in the same order.
    if (!SettingsModel().RenameSettingFile(m_sOldPath, m_sNewPath))
        throw FileError(L"The setting file \"%s\" cannot be moved to \"%s\".", m_sOldPath, m_sNewPath,
                        __LINE__);
}

CCmdRemoveOneFilterSetting::CCmdRemoveOneFilterSetting(const CString& path) : m_sPath(path) {
    m_sDescription = L"CCmdRemoveOneFilterSetting:" + QuoteMacroText(path);
}

void CCmdRemoveOneFilterSetting::Execute(bool) {
    // The message has one placeholder, so an empty text fills the helper's second argument.
    if (!SettingsModel().DeleteSettingFile(m_sPath))
        throw FileError(L"The setting file \"%s\" cannot be removed.", m_sPath, CString(), __LINE__);
}

CCmdLoadSequentialSetting::CCmdLoadSequentialSetting(const CString& path) : m_sPath(path) {
    m_sDescription = L"CCmdLoadSequentialSetting:" + path;
}

void CCmdLoadSequentialSetting::Execute(bool) {
    // A whole sequence is loaded by the scanner, not by the settings model that loads a single
    // setting.
    ScannerModel().LoadSequentialSetting(m_sPath);
}

CCmdSaveSequentialSetting::CCmdSaveSequentialSetting(const CString& path) : m_sPath(path) {
    m_sDescription = L"CCmdSaveSequentialSetting:" + path;
}

void CCmdSaveSequentialSetting::Execute(bool) {
    ScannerModel().SaveSequentialSetting(m_sPath);
}
