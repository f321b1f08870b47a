#pragma once
// The commands of the sequential scan and of the stored instrument parameter settings: switching the
// scan, its mode, its list of methods (stored settings), its setting files, and storing a setting.

#include "commands/core/Command.h"

class CCmdEnableSequential : public CCommand {
public:
    explicit CCmdEnableSequential(bool on);
    CCommand* Clone() override { return new CCmdEnableSequential(m_bOn); }
    void Execute(bool mode) override;

private:
    bool m_bOn;
};

class CCmdSequentialMode : public CCommand {
public:
    explicit CCmdSequentialMode(LONG mode);
    CCommand* Clone() override { return new CCmdSequentialMode(m_nMode); }
    void Execute(bool mode) override;

private:
    LONG m_nMode;
};

// Appends the method of the setting file.
class CCmdAddFilterSetting : public CCommand {
public:
    explicit CCmdAddFilterSetting(const CString& path);
    CCommand* Clone() override { return new CCmdAddFilterSetting(m_sPath); }
    void Execute(bool mode) override;

private:
    CString m_sPath;
};

class CCmdRemoveOneSequence : public CCommand {
public:
    explicit CCmdRemoveOneSequence(LONG index);
    CCommand* Clone() override { return new CCmdRemoveOneSequence(m_nIndex); }
    void Execute(bool mode) override;

private:
    LONG m_nIndex;
};

// The instrument's current parameter setting into its ".IPS" file.
class CCmdSaveFilterSetting : public CCommand {
public:
    explicit CCmdSaveFilterSetting(const CString& path);
    CCommand* Clone() override { return new CCmdSaveFilterSetting(m_sPath); }
    void Execute(bool mode) override;

private:
    CString m_sPath;
};

class CInstrumentSettingsMask;

// Loads a stored setting file into the setting and applies it; the file becomes the setting in force.
// The origin names the folder in the macro line: 1 the user's, 2 the maker's, else an unknown user's.
class CCmdDoFilterSetting : public CCommand {
public:
    static constexpr LONG kCurrentUser = 1, kCompany = 2;

    CCmdDoFilterSetting(const CString& path, const CInstrumentSettingsMask& setting, LONG origin,
                        const CString& name);
    CCommand* Clone() override { return new CCmdDoFilterSetting(m_sPath, m_setting, m_nOrigin, m_sName); }
    // A file that cannot be applied raises the load error naming it.
    void Execute(bool mode) override;

private:
    CString m_sPath;
    const CInstrumentSettingsMask& m_setting;
    LONG m_nOrigin;
    CString m_sName;
};

// Moves a stored setting file; nothing moves onto an existing file.
class CCmdChangeNameFilterSetting : public CCommand {
public:
    CCmdChangeNameFilterSetting(const CString& oldPath, const CString& newPath);
    CCommand* Clone() override { return new CCmdChangeNameFilterSetting(m_sOldPath, m_sNewPath); }
    void Execute(bool mode) override;

private:
    CString m_sOldPath;
    CString m_sNewPath;
};

class CCmdRemoveOneFilterSetting : public CCommand {
public:
    explicit CCmdRemoveOneFilterSetting(const CString& path);
    CCommand* Clone() override { return new CCmdRemoveOneFilterSetting(m_sPath); }
    void Execute(bool mode) override;

private:
    CString m_sPath;
};

// A whole sequential setting from or to its ".SEQ" file.
class CCmdLoadSequentialSetting : public CCommand {
public:
    explicit CCmdLoadSequentialSetting(const CString& path);
    CCommand* Clone() override { return new CCmdLoadSequentialSetting(m_sPath); }
    void Execute(bool mode) override;

private:
    CString m_sPath;
};

class CCmdSaveSequentialSetting : public CCommand {
public:
    explicit CCmdSaveSequentialSetting(const CString& path);
    CCommand* Clone() override { return new CCmdSaveSequentialSetting(m_sPath); }
    void Execute(bool mode) override;

private:
    CString m_sPath;
};
