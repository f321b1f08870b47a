#pragma once
// What the instrument-parameter panels share: the state value that gates showing a panel again (1
// unless a view changes it), and the place of a stored setting's file from its group and name.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

class CIPSBase {
public:
    // The stored setting selected in the instrument-parameter-setting panel: its group and name.
    class CSettingsSelection {
    public:
        virtual ~CSettingsSelection() = default;
        virtual CString GetSelectedGroup() const = 0;
        virtual CString GetSelectedName() const = 0;
    };
    // Registered while that panel exists; null otherwise.
    static void SetSettingsSelection(CSettingsSelection* selection);
    static CSettingsSelection* GetSettingsSelection();

    // The groups the settings are kept in: the maker's factory settings and the user's.
    static CString MakerGroup();
    static CString UserGroup();

    virtual ~CIPSBase() = default;

    void SetSequentialFlag(int flag) { m_sequentialFlag = flag; }
    int GetSequentialFlag() const { return m_sequentialFlag; }

    // The file of the name in the group's folder with the extension; empty for a group that is neither
    // (compared exactly). A name that could reach outside the folder raises the error of the text.
    static CString SettingPath(const CString& group, const CString& name, const CString& extension);
    // The user's folder alone.
    static CString UserSettingPath(const CString& name, const CString& extension);
    // Whether the user's folder holds a setting of the name with the extension, ignoring case; the
    // stored spelling of the name when it does.
    static bool FindUserSetting(const CString& name, const CString& extension, CString& stored);

    // The detection channel a detector view shows; 0 for none.
    virtual void SetChannel(LONG channel) { m_channel = channel; }
    LONG GetChannel() const { return m_channel; }

private:
    int m_sequentialFlag = 1;
    LONG m_channel = 0;
};
