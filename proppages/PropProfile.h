#pragma once
// The Profile page of the customisation sheet: the current user's folders, and the workspace saved into
// a profile file of the operator's choice through the main frame's profile handler.

#include "platform/wintypes.h"

#include <QWidget>

class CPropProfile : public QWidget {
public:
    static constexpr UINT kTemplateId = 262;
    static constexpr UINT kDoNotSaveId = 1275, kSaveProfileId = 1336, kSaveProfileAsId = 1006,
                          kResetProfileId = 1214;
    static constexpr UINT kUserFolderId = 1217, kProfileFolderId = 1218, kTemplateFolderId = 1219,
                          kIPSFolderId = 1220, kMacroFolderId = 1221;

    CPropProfile();

    // Set by the check box; nothing reads it yet.
    bool IsDoNotSave() const { return m_nDoNotSave != 0; }
    void OnSaveProfileAs();

private:
    int32_t m_nDoNotSave = 0;
};
