/*
 * Reads and writes the viewer template record and finds and loads the file that holds it.
 * Serialize handles a versioned head of strip flags, kind and size, then hands each bar list to
 * SerializeHost, left before bottom. LoadViewerTemplate starts from the defaults, so that a
 * failure before or during reading still leaves a usable head.
 */
#include "workspace/core/ViewerTemplate.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "platform/classlib/ArchiveStream.h"
#include "workspace/core/LayoutRecords.h"
#include "workspace/core/TemplateFolders.h"

namespace {

// Flags are stored as DWORDs, the width in which the loading branch reads them back.
DWORD Flag(bool on) {
    return on ? 1 : 0;
}

void SerializeHost(CArchive& archive, ButtonBarList& bars, const NextBarId& nextId, const wchar_t* source,
                   int line) {
    if (archive.IsStoring()) {
        archive << CViewerTemplate::kHostVersion;
        WriteBarRecords(archive, bars);
        return;
    }
    WORD version = 0;
    archive >> version;
    if (version != CViewerTemplate::kHostVersion)
        ThrowLayoutFormatError(source, line);
    // The old bars go once the version is accepted, so a refused strip record leaves the list as
    // it was.
    bars.clear();
    ReadBarRecords(archive, nextId, [&bars](auto bar) { bars.push_back(std::move(bar)); });
}

} // namespace

// The reset covers the head alone; the bar lists stay as they are.
void CViewerTemplate::ResetToDefaults() {
    left = bottom = lut = true;
    fourth = false;
    kind = kDefaultKind;
    width = kDefaultWidth;
    height = kDefaultHeight;
}

void CViewerTemplate::Serialize(CArchive& archive, const NextBarId& nextId) {
    if (archive.IsStoring()) {
        archive << kVersion << Flag(left) << Flag(bottom) << Flag(lut) << kind << width << height;
    } else {
        WORD version = 0;
        archive >> version;
        // Version 1 has its fourth flag between left and bottom, and it must be read to keep the
        // later fields in step. The flags 1, 0, 1, 1 mean left, bottom and lut on; read in version
        // 2's order, bottom would take the 0.
        DWORD leftFlag = 0, bottomFlag = 0, lutFlag = 0, fourthFlag = 0;
        if (version == 2)
            archive >> leftFlag >> bottomFlag >> lutFlag >> kind >> width >> height;
        else if (version == 1)
            archive >> leftFlag >> fourthFlag >> bottomFlag >> lutFlag >> kind >> width >> height;
        else
            ThrowLayoutFormatError(L"Ui\\DescriptorMirellViewer", 325);
        left = leftFlag != 0;
        bottom = bottomFlag != 0;
        lut = lutFlag != 0;
        fourth = false;
    }
    // Nothing in the strip records tells left from bottom, so their order must be the same for
    // writing and reading. The name and number passed along serve the format error.
    SerializeHost(archive, leftBars, nextId, L"Ui\\DescriptorMirellViewerLeftButtons", 210);
    SerializeHost(archive, bottomBars, nextId, L"Ui\\DescriptorMirellViewerBottomButtons", 213);
}

CString FindViewerTemplateFile(const CString& name, bool shippedOnly) {
    const CString extension = CAppEnvironment::GetInstance().GetPrtExtension();
    if (name.IsEmpty())
        return {};
    // A template in the user's folder hides a shipped one of the same name.
    if (!shippedOnly)
        if (CString file =
                ExistingTemplateFile(CUserEnvironment::GetInstance().GetTemplatesFolder(), name, extension);
            !file.IsEmpty())
            return file;
    return ExistingTemplateFile(CAppEnvironment::GetInstance().GetTemplatesPath(), name, extension);
}

void LoadViewerTemplate(CViewerTemplate& viewerTemplate, const CString& path, const NextBarId& nextId) {
    viewerTemplate.ResetToDefaults();
    if (path.IsEmpty())
        return;
    platform::FileArchiveStream stream;
    if (!stream.Open(path.ToUtf8(), platform::FileArchiveStream::Mode::Read))
        return;
    try {
        CArchive archive(stream, CArchive::load);
        viewerTemplate.Serialize(archive, nextId);
    } catch (const CLErrorPtr& error) {
        // Errors with another code keep the head fields read before the throw, while anything
        // thrown that is not a CLErrorPtr resets them below.
        if (error->GetCode() == E_UI_INVALIDPROFILE)
            viewerTemplate.ResetToDefaults();
    } catch (...) {
        viewerTemplate.ResetToDefaults();
    }
}
