/*
 * Holds the settings saved with a workspace and moves them through an archive as one versioned
 * block. Store writes the newest layout; Load reads the fields in the same order and leaves a
 * field that an old block lacks at the value it had. Template names are kept as bare names and
 * looked up among the files when a caller asks. The show-underflow flag passes through callbacks
 * where they are set, so loading a block hands it to them as well.
 */
#include "workspace/core/SurfaceData.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "foundation/LPublisher.h"
#include "workspace/core/LayoutRecords.h"
#include "workspace/core/TemplateFolders.h"
#include "workspace/core/ViewerTemplate.h"

#include <algorithm>
#include <vector>

namespace {

constexpr WORD kVersion = 10;
const wchar_t* const kLiteTemplate = L"Lite Template";

} // namespace

CSurfaceData::CSurfaceData() = default;

CString CSurfaceData::GetTemplateName() {
    // The name is checked against the files at each call. Once its file is gone,
    // SelectTemplateName replaces it and clears the flag, so the choice does not come back with
    // the file.
    const bool chosenExists =
        m_bTemplateNameChosen &&
        (m_templateName.IsEmpty() || !FindViewerTemplateFile(m_templateName, false).IsEmpty());
    if (!chosenExists)
        SelectTemplateName();
    return m_templateName;
}

void CSurfaceData::SetTemplateName(const CString& name) {
    m_templateName = name;
    m_bTemplateNameChosen = true;
}

void CSurfaceData::SelectTemplateName() {
    const auto& environment = CAppEnvironment::GetInstance();
    auto names = TemplateNames(environment.GetTemplatesPath(), environment.GetPrtExtension());
    // The names come sorted, so without the lite template the last in order is taken: "B" out of
    // "A" and "B".
    if (std::find(names.begin(), names.end(), CString(kLiteTemplate)) != names.end())
        m_templateName = kLiteTemplate;
    else
        m_templateName = names.empty() ? CString() : names.back();
    m_bTemplateNameChosen = false;
}

CString CSurfaceData::GetPanelTemplatePath() const {
    return m_panelTemplateName.IsEmpty() ? CString() : FindPanelTemplateFile();
}

CString CSurfaceData::FindPanelTemplateFile() const {
    const auto& environment = CAppEnvironment::GetInstance();
    const CString extension = environment.GetPanelboxExtension();
    for (const CString& folder : {environment.GetPanelboxTemplatesPath(),
                                  CUserEnvironment::GetInstance().GetPanelboxTemplatesFolder()}) {
        // The file as it is spelled: its extension may be in either case.
        if (const CString file = ExistingTemplateFile(folder, m_panelTemplateName, extension);
            !file.IsEmpty())
            return file;
    }
    return {};
}

bool CSurfaceData::GetShowUnderflow() {
    if (m_showUnderflowSetting.get)
        m_showUnderflow = m_showUnderflowSetting.get();
    return m_showUnderflow;
}

bool CSurfaceData::SetShowUnderflow(bool show) {
    // The member changes even when the setter answers false; with a getter set, the next
    // GetShowUnderflow overwrites it with the getter's answer.
    m_showUnderflow = show;
    return m_showUnderflowSetting.set ? m_showUnderflowSetting.set(show) : true;
}

void CSurfaceData::GetUserData(SUserData& record) const {
    record.institute = m_institute;
    record.address1 = m_address1;
    record.address2 = m_address2;
    record.userName = m_userName;
    record.comments = m_comments;
}

void CSurfaceData::Serialize(CArchive& archive) {
    if (archive.IsStoring())
        Store(archive);
    else
        Load(archive);
}

void CSurfaceData::Store(CArchive& archive) {
    // The order and the widths written here are the format: Load has to read the same sequence.
    archive << kVersion << LONG(m_openViewersAtStart) << LONG(m_viewerCountAtStart) << m_templateName
            << m_address1 << m_address2;
    for (const CString& comment : m_comments)
        archive << comment;
    archive << m_institute << m_userName << LONG(m_monitorChoice) << LONG(m_reserved) << m_startupIPSName
            << LONG(m_fullScreenOnTop) << m_panelTemplateName << LONG(m_statusBarVisible)
            << LONG(m_panelBoxBarVisible) << LONG(m_language) << LONG(m_monitorLayout) << LONG(m_stageOption)
            << BYTE(GetShowUnderflow() ? 1 : 0);
}

void CSurfaceData::Load(CArchive& archive) {
    WORD version = 0;
    archive >> version;
    // An unknown version is refused before a single member has changed.
    if (version < 1 || version > kVersion)
        ThrowLayoutFormatError(L"SurfaceData", 329);

    auto readInt = [&archive](int32_t& value) {
        LONG word = 0;
        archive >> word;
        value = word;
    };
    readInt(m_openViewersAtStart);
    readInt(m_viewerCountAtStart);
    archive >> m_templateName >> m_address1 >> m_address2;
    // A workspace without a name (none was found when it was saved) leaves the choice to the default.
    m_bTemplateNameChosen = !m_templateName.IsEmpty();
    for (CString& comment : m_comments)
        archive >> comment;
    archive >> m_institute >> m_userName;
    // Blocks up to version 3 carry one more word here. It has to be consumed, or the fields after
    // it would be read out of step.
    if (version <= 3) {
        int32_t skipped = 0;
        readInt(skipped);
    }
    readInt(m_monitorChoice);
    if (version >= 2)
        readInt(m_reserved);
    if (version >= 3)
        archive >> m_startupIPSName;
    if (version >= 4)
        readInt(m_fullScreenOnTop);
    if (version >= 5)
        archive >> m_panelTemplateName;
    if (version >= 6) {
        readInt(m_statusBarVisible);
        readInt(m_panelBoxBarVisible);
    }
    if (version >= 7) {
        // Blocks of versions 7 to 9 hold a language word that no longer counts; version 10 keeps its own.
        int32_t language = 0;
        readInt(language);
        // Versions 7 and 8 reset the language to 3, while version 9 leaves the member alone. The
        // first test is tied to kVersion, so raising that constant also changes how blocks of
        // version 10 are read.
        if (version == kVersion)
            m_language = language;
        else if (version < 9)
            m_language = 3;
    }
    if (version >= 8)
        readInt(m_monitorLayout);
    if (version >= 9)
        readInt(m_stageOption);
    if (version >= 10) {
        BYTE showUnderflow = 0;
        archive >> showUnderflow;
        // Goes through the setter so that the callback, where there is one, receives the loaded
        // value too.
        SetShowUnderflow(showUnderflow != 0);
    }
}

void CSurfaceData::PublishLegendInfoUpdate() {
    CLPublisher::PublishNew(new TM_UI_HWLEGINFOUpdate);
}
