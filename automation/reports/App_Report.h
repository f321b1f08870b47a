#pragma once
// The reports of the analysis applications: a folder holding one XML document, the JPEG images it
// links to, a logo and the style sheet that shows it formatted. A report is built in memory entry by
// entry and written in one step; it owns the image files linked into it until they are saved.

#include "foundation/LValidObject.h"
#include "store/base/XML_DOMDocument.h"
#include "workspace/core/SurfaceData.h"

#include <map>
#include <memory>
#include <set>

class CApp_Report;

// Appends to the parent a "Report" element whose "Brief" is the first of base_00, base_01, ... (three
// digits from 100 on) that no child of the parent carries; an empty node for an empty parent.
KetraVessamo::CXML_DOMNode AppendReportSection(const KetraVessamo::CXML_DOMNode& parent,
                                               const CString& baseName);

// One entry of a report, to which an application adds its content.
class CLSubject;

class CApp_ReportEntry {
public:
    CApp_ReportEntry() = default;
    CApp_ReportEntry(CApp_Report* report, const KetraVessamo::CXML_DOMNode& element)
        : m_report(report), m_element(element) {}

    CApp_Report* GetReport() const { return m_report; }
    // Shares the entry's "Report" element.
    KetraVessamo::CXML_DOMNode GetElement() const { return m_element; }

    // Paints the image registered under the handle (its channels, plane and regions as the subjects
    // say) into a JPEG file that is linked into the entry's images under the category; a file of that
    // linked name left in the report folder by an earlier run goes first. Nothing is added for an image
    // without a picture. False only when the report no longer exists.
    bool AddDrawnImage(LONG imageHandle, const CLSubject& channels, const CLSubject& position,
                       const CLSubject& rois, const CString& category, const CString& caption,
                       const CString& fileName) const;

private:
    CApp_Report* m_report = nullptr;
    KetraVessamo::CXML_DOMNode m_element;
};

class CApp_Report : public CLValidObject<0> {
public:
    // Image containers of an entry.
    enum EImageKind { kImages = 1, kInfoPictures = 2 };
    static constexpr const wchar_t* kStyleSheetName = L"Quorvel_Report_StyleSheet.xsl";
    static constexpr const wchar_t* kLogoName = L"Logo.jpg";

    explicit CApp_Report(const SUserData& userData);
    CApp_Report(const CApp_Report&) = delete;
    CApp_Report& operator=(const CApp_Report&) = delete;
    // Deletes the image files that were never saved.
    ~CApp_Report() override;

    // Asks for a report path through the save dialog: a chosen "/r/run.xml" becomes "/r/run/run.xml"
    // in a folder of its own. An existing report is never chosen: the user is told and asked again.
    bool ChooseFileName(CString& path);
    // Starts a new report; a path without a folder leaves the report as it was.
    void CreateDocument(const CString& path);
    bool IsOpen() const { return m_document && m_root.HasValidNode(); }
    // Empty while closed.
    CString GetFullPath() const { return IsOpen() ? m_fullPath : CString(); }
    CString GetFolder() const { return IsOpen() ? m_folder : CString(); }

    // A "Report" element with a unique "Brief" (base_00, base_01, ...); empty while closed.
    KetraVessamo::CXML_DOMNode AddBrief(const CString& baseName);
    bool AddEntry(const CString& baseName, CApp_ReportEntry& entry);
    // Links the image file into the entry under a unique name; the report takes the file over.
    bool AddImageLink(const KetraVessamo::CXML_DOMNode& entry, int kind, const CString& category,
                      const CString& sourcePath, const CString& fileName, const CString& caption);
    // title_00.ext, title_01.ext, ... that no linked image has yet; empty for a name that is not a
    // plain file name with an extension.
    CString MakeUniqueFileName(const CString& fileName) const;
    // A new, empty file "Quo....TMP" in the temp folder, readable only by the user.
    bool GetTempFileName(CString& path) const;

    // Writes the XML and moves the images into the report folder, then adds the style sheet and logo.
    bool Save();
    // Writes the document and copies of every file elsewhere; the report itself stays as it is.
    bool SaveCopy(const CString& xmlPath, const CString& folder) const;
    // Deletes the saved report's files; the result of the last deletion.
    bool DeleteFiles();
    // Forgets the document and its images and deletes the files that were never saved.
    void Close();

private:
    bool CopyImages(const CString& folder) const;
    static void CopyDecoration(const CString& folder);

    CString m_fileName;
    CString m_folder;
    CString m_fullPath;
    // Report name -> where the file is now.
    std::map<CString, CString> m_images;
    // Files the report owns and deletes.
    std::set<CString> m_temporaryFiles;
    std::unique_ptr<KetraVessamo::CXML_DOMDocument> m_document;
    KetraVessamo::CXML_DOMNode m_root;
    SUserData m_userData;
    // The dialog shows the previous attempt.
    CString m_proposedPath;
};
