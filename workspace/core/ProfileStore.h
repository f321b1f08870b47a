#pragma once
// The main frame's profile handler as the pages below the frames reach it: it writes the workspace into
// a profile file. The main frame registers its handler while it exists.

#include "platform/classlib/CString.h"

class CProfileStore {
public:
    virtual ~CProfileStore() = default;
    // Writes the workspace into the file; the handler reports its own failures.
    virtual void SaveProfile(const CString& path) = 0;
    // Asks the handler to store the settings now.
    virtual void NotifySettingsChanged(bool changed) = 0;

    // Null without a main frame.
    static CProfileStore* Get() { return Slot(); }
    static void Set(CProfileStore* store) { Slot() = store; }

private:
    static CProfileStore*& Slot() {
        static CProfileStore* store = nullptr;
        return store;
    }
};
