/*
 * Loads the start-up setting through the caller's function, clearing the name when that fails in a
 * way the start can survive, and works out how many experiments to open.
 */
#include "shell/app/StartupSetting.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/SurfaceData.h"

#include <algorithm>

void LoadStartupSetting(CSurfaceData& data, bool instrumentInitialized,
                        const std::function<void(const CString&)>& load) {
    static constexpr UINT kCannotLoadStyle = 0x840;
    const CString name = data.GetStartupIPSName();
    if (name.IsEmpty() || !instrumentInitialized)
        return;
    try {
        load(name);
    } catch (CLErrorPtr& error) {
        error->Show();
        const DWORD code = error->GetCode();
        // An error rethrown here leaves the function with the name kept: the catch-all below
        // belongs to the same try and does not see it.
        if (code != E_HW_FS_TYPE && code != E_CANNOTLOADFILE)
            throw;
        ShowMessageBox(L"Cannot load Startup Instrument Parameter Setting (IPS)!", nullptr, kCannotLoadStyle);
        data.SetStartupIPSName(CString());
    } catch (...) {
        CLMessageManager::GetInstance()->AddErrorCritical(E_UNSPECIFIC, __FILE__, __LINE__)->Show();
        data.SetStartupIPSName(CString());
    }
}

int StartExperimentCount(const CSurfaceData& data, bool companyProfileStart) {
    if (companyProfileStart)
        return 1;
    // With the option set, a count of 3 gives 3 and a negative one 0; without it the count is
    // ignored.
    return data.GetOpenViewersAtStart() != 0 ? std::max(0, int(data.GetViewerCountAtStart())) : 0;
}
