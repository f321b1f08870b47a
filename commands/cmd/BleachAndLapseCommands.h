#pragma once
// The commands of the bleach and time-lapse dialogs: the bleach point list saved to and loaded from a
// file through the bleach model of the scanner, and a lapse started. Paths are full ones: nothing here
// changes the current folder.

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

// Starts a lapse and the chain that follows it; its macro line names the lapse by its place among the
// lapses, as the automation object "TimeLapse" counts them.
class CCmdStartLapse : public CCommand {
public:
    explicit CCmdStartLapse(LONG jobNumber);
    CCommand* Clone() override { return new CCmdStartLapse(m_jobNumber); }
    void Execute(bool mode) override;

private:
    LONG m_jobNumber;
};
