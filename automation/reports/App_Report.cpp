/*
 * Builds a report as an XML document with linked pictures and places both in one folder.
 * CreateDocument starts the document, AddEntry appends sections, and the image calls add links
 * while the pictures still lie in temporary files. Save writes the XML first and then moves the
 * pictures beside it under their linked names; Close drops the document and deletes the temporary
 * files left. The map from linked name to current path ties these steps together and must follow
 * each move.
 */
#include "automation/reports/App_Report.h"

#include "Applications/core/ReportPicture.h"
#include "automation/core/AppEnvironment.h"
#include "automation/reports/XmlTextAttributes.h"
#include "platform/DialogHook.h"
#include "platform/Folders.h"
#include "platform/TextFile.h"

#include <clocale>
#include <filesystem>
#include <ctime>
#include <locale.h>

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMNode;

namespace {

std::filesystem::path ToPath(const CString& path) {
    return std::filesystem::path(path.ToUtf8());
}

CString FromPath(const std::filesystem::path& path) {
    return CString::FromUtf8(path.string());
}

bool Exists(const CString& path) {
    std::error_code error;
    // The link itself is examined, not its target, so a dangling symbolic link also counts as a
    // name in use. A failed query counts as not existing.
    return std::filesystem::exists(std::filesystem::symlink_status(ToPath(path), error));
}

bool DeleteFile(const CString& path) {
    std::error_code error;
    // Errors are not thrown; a file that was not there gives false, which lets callers delete
    // paths that may already have been moved away.
    return std::filesystem::remove(ToPath(path), error);
}

// A copy that may not overwrite: a target that exists already fails it.
bool CopyNew(const CString& source, const CString& target) {
    return !Exists(target) && platform::CopyFileNoReplace(ToPath(source), ToPath(target));
}

CString InFolder(const CString& folder, const CString& name) {
    return folder + L"/" + name;
}

// "%B %d, %Y, %I:%M %p" in the C locale, whatever the user's locale is.
CString FormatCreationTime(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char text[128] = {};
    // A locale object of its own leaves the process-wide locale alone. If it cannot be made, the
    // zeroed buffer yields an empty text.
    if (const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr))) {
        strftime_l(text, sizeof text, "%B %d, %Y, %I:%M %p", &local, c);
        freelocale(c);
    }
    return CString(text);
}

// The first child element of the name whose attribute has the value exactly, or an empty node.
CXML_DOMNode FindChild(const CXML_DOMNode& parent, const CVeskString& name, const CVeskString& attribute,
                       const CVeskString& value) {
    for (int i = 0, count = parent.GetNumberOfChildNodes(); i < count; ++i) {
        const CXML_DOMNode child = parent.GetChildNode(i);
        CVeskString held;
        if (child.GetName() == name && child.GetAttribute(attribute, held) && held == value)
            return child;
    }
    return {};
}

bool HasChildWithBrief(const CXML_DOMNode& parent, const CVeskString& brief) {
    for (int i = 0, count = parent.GetNumberOfChildNodes(); i < count; ++i) {
        CVeskString held;
        // The element's name does not matter: any child with this "Brief" blocks it.
        if (parent.GetChildNode(i).GetAttribute(u"Brief", held) && held == brief)
            return true;
    }
    return false;
}

} // namespace

CXML_DOMNode AppendReportSection(const CXML_DOMNode& parent, const CString& baseName) {
    if (!parent.HasValidNode())
        return {};
    CVeskString unique;
    // The number is always appended, even for the first: "Scan" becomes "Scan_00", then "Scan_01".
    // Only children of this parent are compared, so another parent may use the same names.
    for (int n = 0;; ++n) {
        CString candidate;
        candidate.Format(L"%s_%.2d", baseName.GetString(), n);
        unique = StringToVeskString(candidate);
        if (!HasChildWithBrief(parent, unique))
            break;
    }
    CXML_DOMNode section =
        CXML_DOMNode(parent).CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Report");
    section.SetAttribute(u"Brief", unique);
    return section;
}

CApp_Report::CApp_Report(const SUserData& userData) : m_userData(userData) {}

CApp_Report::~CApp_Report() {
    Close();
}

bool CApp_Report::ChooseFileName(CString& path) {
    platform::FileDialogOptions options;
    options.open = false;
    options.title = L"Save As";
    options.filter = L"XML-File (*.xml) | *.xml||";
    options.defaultExtension = L"XML";
    options.pathMustExist = true;
    // Only a free name or a cancelled dialog ends the loop, and path is written only in the first
    // case. After the message the dialog opens again with the refused path proposed.
    for (;;) {
        options.path = m_proposedPath.GetString();
        std::wstring chosen = options.path;
        if (platform::DoFileDialog(options, chosen) != IDOK)
            return false;
        CString candidate(chosen);
        bool exists = Exists(candidate);
        if (!exists) {
            const std::filesystem::path file = ToPath(candidate);
            // A new report gets a folder named after it: "/out/Scan.xml" becomes
            // "/out/Scan/Scan.xml". The folder may already have been there with such a file, so
            // the existence test is repeated for the new path.
            const std::filesystem::path folder = file.parent_path() / file.stem();
            platform::CreateFolders(folder, 0777);
            candidate = FromPath(folder / file.filename());
            exists = Exists(candidate);
        }
        m_proposedPath = candidate;
        if (!exists) {
            path = candidate;
            return true;
        }
        CString message;
        message.Format(L"Quorvel can not overwite the report %s \r\nPlease use another name",
                       candidate.GetString());
        platform::ShowMessageBox(message.GetString(), L"", MB_OKCANCEL | MB_ICONINFORMATION);
    }
}

void CApp_Report::CreateDocument(const CString& path) {
    const int separator = path.ReverseFind(L'/');
    // Needs a folder part: "Scan.xml" and "/Scan.xml" are both turned away, and a report already
    // open stays untouched. "/out/Scan/Scan.xml" splits into "/out/Scan" and "Scan.xml".
    if (separator < 1)
        return;
    // Must come before the members are set anew, since it deletes the previous report's temporary
    // files and forgets its images.
    Close();
    const std::time_t now = std::time(nullptr);
    m_folder = path.Left(separator);
    m_fileName = path.Mid(separator + 1);
    m_fullPath = path;
    m_document = std::make_unique<KetraVessamo::CXML_DOMDocument>();

    CXML_DOMNode document = m_document->GetAsNode();
    // The XML declaration has to be the first thing in the document, and the style sheet
    // instruction has to stand before the root element. Its reference is the bare file name, so
    // the sheet must lie beside the XML, where CopyDecoration puts it.
    document.CreateAndAppendProcessingInstruction(u"xml", u"version=\"1.0\"");
    document.CreateAndAppendProcessingInstruction(
        u"xml-stylesheet",
        StringToVeskString(CString(L"type=\"text/xsl\" href=\"") + kStyleSheetName + L"\""));
    document.CreateAndAppendComment(u"Quorvel");
    document.CreateAndAppendComment(u"Varnok");
    document.CreateAndAppendComment(u"");
    m_root = document.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"ReportList");
    SetTextAttribute(m_root, u"FileName", m_fileName);
    SetTextAttribute(m_root, u"Date", FormatCreationTime(now));

    CXML_DOMNode user = m_root.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"UserInfo");
    SetTextAttribute(user, u"Institute", m_userData.institute);
    SetTextAttribute(user, u"User", m_userData.userName);
    SetTextAttribute(user, u"Address1", m_userData.address1);
    SetTextAttribute(user, u"Address2", m_userData.address2);
    for (size_t i = 0; i < m_userData.comments.size(); ++i) {
        CString name;
        // Attribute names count from 1: the first comment becomes "Comment1".
        name.Format(L"Comment%d", int(i + 1));
        SetTextAttribute(user, StringToVeskString(name).GetStr(), m_userData.comments[i]);
    }
}

CXML_DOMNode CApp_Report::AddBrief(const CString& baseName) {
    return AppendReportSection(m_root, baseName);
}

bool CApp_Report::AddEntry(const CString& baseName, CApp_ReportEntry& entry) {
    // Without a created document the root is empty, AddBrief gives an empty node and the caller's
    // entry stays unchanged.
    const CXML_DOMNode element = AddBrief(baseName);
    if (!element.HasValidNode())
        return false;
    entry = CApp_ReportEntry(this, element);
    return true;
}

bool CApp_ReportEntry::AddDrawnImage(LONG imageHandle, const CLSubject& channels, const CLSubject& position,
                                     const CLSubject& rois, const CString& category, const CString& caption,
                                     const CString& fileName) const {
    // The entry holds a plain pointer to its report, which may have been deleted in the meantime.
    // This is the one case answered with false; a picture that cannot be drawn or stored leaves
    // the entry without a link but still gives true.
    if (!CApp_Report::IsValid(m_report))
        return false;
    CApp_DrawImage picture;
    picture.Set(imageHandle, channels, position, rois);
    int width = 0;
    int height = 0;
    if (!picture.GetDrawSize(width, height))
        return true;
    CApp_BitmapDraw surface;
    QImage* canvas = surface.Create(width, height, 0);
    if (canvas == nullptr || !picture.Draw(*canvas, QRect(0, 0, width, height)))
        return true;
    CString temporary;
    if (!m_report->GetTempFileName(temporary) || !surface.SaveAsJPEG(temporary))
        return true;
    // AddImageLink will arrive at the same name below, because no image is registered in between.
    // A file already lying under it in the report's folder is removed beforehand.
    const CString linkedName = m_report->MakeUniqueFileName(fileName);
    if (!linkedName.IsEmpty() && !m_report->GetFolder().IsEmpty())
        DeleteFile(m_report->GetFolder() + L"/" + linkedName);
    m_report->AddImageLink(m_element, CApp_Report::kImages, category, temporary, fileName, caption);
    return true;
}

bool CApp_Report::AddImageLink(const CXML_DOMNode& entry, int kind, const CString& category,
                               const CString& sourcePath, const CString& fileName, const CString& caption) {
    if (!entry.HasValidNode() || !m_root.HasValidNode())
        return false;
    const CString unique = MakeUniqueFileName(fileName);
    // Name and kind are checked before any element is created, so a refused call leaves the
    // document as it was.
    if (unique.IsEmpty() || (kind != kImages && kind != kInfoPictures))
        return false;
    const CVeskString containerName = kind == kImages ? u"Images" : u"InfoPic";
    // An entry has one container per kind, created with its first picture and reused afterwards.
    CXML_DOMNode container = entry.GetChildNode(containerName);
    if (!container.HasValidNode())
        container = CXML_DOMNode(entry).CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, containerName);
    CXML_DOMNode parent = container;
    // Pictures of the same category share one "Group" element; without a category the link goes
    // directly into the container.
    if (!category.IsEmpty()) {
        const CVeskString group = u"Group";
        const CVeskString categoryName = u"Category";
        parent = FindChild(container, group, categoryName, StringToVeskString(category));
        if (!parent.HasValidNode()) {
            parent = container.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, group);
            SetTextAttribute(parent, u"Category", category);
        }
    }
    CXML_DOMNode link = parent.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Link");
    SetTextAttribute(link, u"Name", unique);
    SetTextAttribute(link, u"Brief", caption);
    // From here on the report owns the source file: Save moves it away and Close deletes it if it
    // was never saved. The caller must not pass a file it wants to keep.
    m_temporaryFiles.insert(sourcePath);
    m_images[unique] = sourcePath;
    return true;
}

CString CApp_Report::MakeUniqueFileName(const CString& fileName) const {
    // Only a plain name: a separator, a drive or a folder step would let an image leave the report's
    // folder when it is saved or deleted.
    if (fileName.Find(L'/') >= 0 || fileName.Find(L'\\') >= 0 || fileName.Find(L':') >= 0 ||
        fileName == L"." || fileName == L"..")
        return {};
    // Splits at the last dot: "scan.v2.jpg" gives "scan.v2_00.jpg" first. A name without a dot, or
    // with its only dot in front, is refused with an empty result.
    const int dot = fileName.ReverseFind(L'.');
    if (dot < 1)
        return {};
    const CString title = fileName.Left(dot);
    const CString extension = fileName.Mid(dot);
    for (int n = 0;; ++n) {
        CString candidate;
        candidate.Format(L"%s_%.2d%s", title.GetString(), n, extension.GetString());
        // Unique among this report's images only; files on disk are not looked at.
        if (!m_images.count(candidate))
            return candidate;
    }
}

bool CApp_Report::GetTempFileName(CString& path) const {
    const std::filesystem::path created = platform::CreateTempFileName(platform::TempPath(), "QuorvelR");
    if (created.empty())
        return false;
    path = FromPath(created);
    return true;
}

bool CApp_Report::Save() {
    if (!m_document || !m_document->SaveDocument(StringToVeskString(m_fullPath), true))
        return false;
    for (auto& [name, current] : m_images) {
        const CString target = InFolder(m_folder, name);
        // Already placed by an earlier Save, so saving again moves only the pictures added since.
        if (target == current)
            continue;
        // Files the report owns are moved; any other is copied and may not replace a file that
        // exists.
        const bool placed = m_temporaryFiles.count(current)
                                ? platform::MoveFileAllowingCopy(ToPath(current), ToPath(target))
                                : CopyNew(current, target);
        if (!placed)
            return false;
        // Recorded at once, so that after a failure on a later image the next Save carries on from
        // there, and SaveCopy finds the picture at its new place.
        current = target;
    }
    // Files moved above no longer exist at these paths, so deleting them has no effect; the loop
    // clears away what remains.
    for (const CString& file : m_temporaryFiles)
        DeleteFile(file);
    m_temporaryFiles.clear();
    CopyDecoration(m_folder);
    return true;
}

bool CApp_Report::SaveCopy(const CString& xmlPath, const CString& folder) const {
    // Pictures are copied from wherever they lie now, so this works before and after Save, and the
    // report's own records stay the same. The folder is not derived from xmlPath; the caller has
    // to pass a matching pair.
    if (!m_document || !m_document->SaveDocument(StringToVeskString(xmlPath), true) || !CopyImages(folder))
        return false;
    CopyDecoration(folder);
    return true;
}

bool CApp_Report::CopyImages(const CString& folder) const {
    for (const auto& [name, current] : m_images)
        if (!CopyNew(current, InFolder(folder, name)))
            return false;
    return true;
}

void CApp_Report::CopyDecoration(const CString& folder) {
    const CString xmlFolder = CAppEnvironment::GetInstance().GetXMLPath();
    // Results are not checked, so a missing style sheet or logo does not fail a save, and files
    // already in the folder are kept. The XML path is joined without a separator and therefore has
    // to end with one.
    platform::CopyFileNoReplace(ToPath(xmlFolder + kStyleSheetName),
                                ToPath(InFolder(folder, kStyleSheetName)));
    platform::CopyFileNoReplace(ToPath(xmlFolder + L"Images/" + kLogoName),
                                ToPath(InFolder(folder, kLogoName)));
}

bool CApp_Report::DeleteFiles() {
    bool deleted = false;
    // Each picture is deleted where it lies now: at its temporary path before Save, in the
    // report's folder afterwards. The folder itself remains.
    for (const auto& [name, current] : m_images)
        deleted = DeleteFile(current);
    deleted = DeleteFile(m_fullPath);
    const CString folder = FromPath(ToPath(m_fullPath).parent_path());
    deleted = DeleteFile(InFolder(folder, kStyleSheetName));
    deleted = DeleteFile(InFolder(folder, kLogoName));
    return deleted;
}

void CApp_Report::Close() {
    // The root node belongs to the document's tree, so it is let go before the document. Closing a
    // report that was never created, or closing twice, does nothing; pictures already saved are
    // not touched.
    m_root.ReleaseNode();
    m_document.reset();
    for (const CString& file : m_temporaryFiles)
        DeleteFile(file);
    m_temporaryFiles.clear();
    // A report made after this one must not carry this one's images.
    m_images.clear();
}
