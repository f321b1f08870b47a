#pragma once
// The bleach dialog's file commands: the bleach point list saved to and loaded from a file, through the
// bleach model of the scanner. The path is a full one: nothing here changes the current folder.

#include "commands/core/Command.h"

class CCmdLoadBleach : public CCommand {
public:
    explicit CCmdLoadBleach(const CString& path);
    CCommand* Clone() override { return new CCmdLoadBleach(m_path); }
    // The points fitted to the shown image, else to the scan format; the file's errors pass on.
    void Execute(bool mode) override;

private:
    CString m_path;
};

class CCmdSaveBleach : public CCommand {
public:
    explicit CCmdSaveBleach(const CString& path);
    CCommand* Clone() override { return new CCmdSaveBleach(m_path); }
    void Execute(bool mode) override;

private:
    CString m_path;
};
