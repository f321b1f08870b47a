#pragma once
// The commands that include or exclude one group of instrument settings in one of the masks that
// decide what an instrument parameter setting applies, stores or hands to a time lapse. They have no
// macro line: the recorder writes their description as a comment.

#include "commands/core/Command.h"
#include "jobs/ModelScanner.h"

class CCmdSetInstrumentSettingsMask : public CCommand {
public:
    void Execute(bool mode) override;

protected:
    using MaskSetter = bool (CModelScanner::*)(int, bool);
    CCmdSetInstrumentSettingsMask(const wchar_t* name, DWORD group, BYTE enable, MaskSetter setter);

    DWORD m_dwGroup;
    BYTE m_bEnable;

private:
    MaskSetter m_setter;
};

class CCmdSetInstrumentSettingsMaskApply : public CCmdSetInstrumentSettingsMask {
public:
    CCmdSetInstrumentSettingsMaskApply(DWORD group, BYTE enable)
        : CCmdSetInstrumentSettingsMask(L"CCmdSetInstrumentSettingsMaskApply", group, enable,
                                        &CModelScanner::SetApplySettingMaskGroup) {}
    CCommand* Clone() override { return new CCmdSetInstrumentSettingsMaskApply(m_dwGroup, m_bEnable); }
};

// The mask of the instrument parameter setting in force.
class CCmdSetInstrumentSettingsMaskIPS : public CCmdSetInstrumentSettingsMask {
public:
    CCmdSetInstrumentSettingsMaskIPS(DWORD group, BYTE enable)
        : CCmdSetInstrumentSettingsMask(L"CCmdSetInstrumentSettingsMaskIPS", group, enable,
                                        &CModelScanner::SetCurrentSettingMaskGroup) {}
    CCommand* Clone() override { return new CCmdSetInstrumentSettingsMaskIPS(m_dwGroup, m_bEnable); }
};

class CCmdSetInstrumentSettingsMaskTimeLapse : public CCmdSetInstrumentSettingsMask {
public:
    CCmdSetInstrumentSettingsMaskTimeLapse(DWORD group, BYTE enable)
        : CCmdSetInstrumentSettingsMask(L"CCmdSetInstrumentSettingsMaskTimeLapse", group, enable,
                                        &CModelScanner::SetTimeLapseSettingMaskGroup) {}
    CCommand* Clone() override { return new CCmdSetInstrumentSettingsMaskTimeLapse(m_dwGroup, m_bEnable); }
};

// The mask of what changes between the sequences of a sequential mode.
class CCmdSetInstrumentSettingsMaskSequential : public CCmdSetInstrumentSettingsMask {
public:
    CCmdSetInstrumentSettingsMaskSequential(LONG mode, DWORD group, BYTE enable)
        : CCmdSetInstrumentSettingsMask(L"CCmdSetInstrumentSettingsMaskSequential", group, enable, nullptr),
          m_nMode(mode) {}
    CCommand* Clone() override {
        return new CCmdSetInstrumentSettingsMaskSequential(m_nMode, m_dwGroup, m_bEnable);
    }
    // Nothing without the mode's mask.
    void Execute(bool mode) override;

private:
    LONG m_nMode;
};
