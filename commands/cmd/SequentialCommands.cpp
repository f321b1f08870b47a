#include "commands/cmd/SequentialCommands.h"

#include "commands/cmd/ModelAccess.h"
#include "jobs/ModelScanner.h"

using command_models::ScannerModel;

CCmdEnableSequential::CCmdEnableSequential(bool on) : m_bOn(on) {
    m_sDescription.Format(L"CCmdEnableSequential:%i", int(on));
    m_sMacro = on ? L"Scanner.EnableSequentialScan true" : L"Scanner.EnableSequentialScan false";
}

void CCmdEnableSequential::Execute(bool) {
    ScannerModel().EnableSequentialScan(m_bOn);
}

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

CCmdRemoveOneSequence::CCmdRemoveOneSequence(LONG index) : m_nIndex(index) {
    m_sDescription.Format(L"CCmdRemoveOneSequence:%i", index);
    m_sMacro.Format(L"Scanner.RemoveSequentialMethod \"%d\"", index);
}

void CCmdRemoveOneSequence::Execute(bool) {
    ScannerModel().RemoveSequentialMethodAt(m_nIndex);
}

CCmdSaveFilterSetting::CCmdSaveFilterSetting(const CString& path) : m_sPath(path) {
    m_sDescription = L"CCmdSaveFilterSetting:" + path;
}

void CCmdSaveFilterSetting::Execute(bool) {
    ScannerModel().StoreSetting(m_sPath);
}

CCmdLoadSequentialSetting::CCmdLoadSequentialSetting(const CString& path) : m_sPath(path) {
    m_sDescription = L"CCmdLoadSequentialSetting:" + path;
}

void CCmdLoadSequentialSetting::Execute(bool) {
    ScannerModel().LoadSequentialSetting(m_sPath);
}

CCmdSaveSequentialSetting::CCmdSaveSequentialSetting(const CString& path) : m_sPath(path) {
    m_sDescription = L"CCmdSaveSequentialSetting:" + path;
}

void CCmdSaveSequentialSetting::Execute(bool) {
    ScannerModel().SaveSequentialSetting(m_sPath);
}
