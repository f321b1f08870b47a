#pragma once
// The program's parsed command line: registration, service and automation starts, the hardware-tree
// file, the file to open, and the usage request. Words and prefixes match without regard to case; the
// file names keep theirs.

#include "platform/classlib/CommandLineInfo.h"

class CCommandLineInfoOstrel : public CCommandLineInfo {
public:
    CCommandLineInfoOstrel() = default;
    ~CCommandLineInfoOstrel() override = default;

    void ParseParam(const wchar_t* parameter, BOOL isFlag, BOOL isLast) override;

    CString GetHardwareTreeFile() const { return m_hardwareTreeFile; }
    CString GetLoadFile() const { return m_loadFile; }

    bool m_bRegisterServer = false;
    bool m_bUnregisterServer = false;
    bool m_bHardwareTree = false;
    bool m_bLoad = false;
    bool m_bService = false;
    bool m_bUninitialized = false;
    bool m_bHelp = false;
    bool m_bEmbedding = false;
    bool m_bP = false;

private:
    CString m_hardwareTreeFile;
    CString m_loadFile;
    CString m_pValue;
};
