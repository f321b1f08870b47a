#pragma once
// The application manager's subject as one table: no validator handles the navigation and no
// application starts when a path is selected.

#include "Applications/core/App_ApplicationManager.h"

class StandInManager : public CApp_ApplicationManager {
public:
    StandInManager() : CApp_ApplicationManager(nullptr, nullptr) {
        GetOwnChangeManager().SetValidator(nullptr);
    }

    template <typename T> void Set(const wchar_t* name, const T& value) {
        GetSubjectFullAccess()->SetValueByName(CString(name), value);
    }
    template <typename T> T Get(const wchar_t* name) const {
        T value{};
        GetSubject().GetValueByName(CString(name), value);
        return value;
    }

protected:
    void OnOwnSubjectChanged() override {}
};
