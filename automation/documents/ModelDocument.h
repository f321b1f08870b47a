#pragma once
// The base of every document the user opens, saves and closes (experiments, annotation documents): its
// display name, full path and modified mark, the automation interface IModelDocument, and the order of
// the save, save-as, activate and close steps.

#include "automation/core/Model.h"
#include "automation/documents/DocumentInterfaces.h"
#include "commands/core/FileFormat.h"

#include <filesystem>
#include <string>
#include <vector>

class CModelDocuments;

class CModelDocument : public CModel, public CLComAutomationHelper<IModelDocument> {
    DECLARE_DYNAMIC(CModelDocument)
public:
    using CModel::AddRef;
    using CModel::QueryInterface;
    using CModel::Release;

    virtual bool OpenWindow() = 0;
    // Makes this the application's active document.
    virtual void MakeActive();
    virtual void OnActivate() {}
    virtual void NumberWindows() = 0;
    // False while there is nothing to save or the application is busy.
    virtual bool CanSave();
    virtual bool CanSaveToOwnPath() { return FileExists() && IsSupportedTarget(); }
    // Modified while the application is not busy.
    virtual bool NeedsSaving();
    // Raises 0x20004100 when nothing can be saved; the answer of DoSave.
    virtual bool Save();
    // Raises 0x20004100 when nothing can be saved and the write's failure; only a written file enters the
    // recent list.
    virtual bool SaveAs(const CString& path, const SFileFormat& format);
    // Raises, naming the file and the document, when a save or export of this document to the path would
    // write over a file that holds an open document of the collection (this one's own too, but for its
    // own file).
    void RefuseReplacingFilesOfOpenDocuments(const CString& path);
    // The files on disk that hold the document.
    virtual std::vector<std::filesystem::path> HeldFiles() const;
    // Whether a save of the document to the full path may write over the file.
    virtual bool SaveReaches(const CString& path, const std::filesystem::path& file) const {
        return std::filesystem::path(path.Str()) == file;
    }
    virtual void GetFileFilter(CFileFormatArray& formats) = 0;
    virtual bool DoSaveAs(const CString& path, const SFileFormat& format) = 0;
    virtual bool DoSave() = 0;
    virtual bool IsEmpty() = 0;
    // Why an empty document is not saved, said after the refusal.
    virtual CString NothingToSaveReason() const { return L"The document holds nothing to save."; }
    // What waits while a scan, bleach or job runs says so in these words: a refused save after its
    // refusal, and the greyed entries of saving and of a new experiment.
    static CString WaitsForTheRun(const std::wstring& what) {
        return CString(what + L" waits until the scan or job that runs has ended.");
    }
    static CString SavingWaitsReason() { return WaitsForTheRun(L"Saving"); }
    // The images the opening left out, which the document's file keeps as they are.
    virtual int32_t LeftOutImageCount() const { return 0; }
    virtual bool LoadOrCreate(const CString& path) = 0;
    virtual bool GetFileFlags(const CString& path, DWORD& flags);
    virtual bool FileExists();
    virtual bool IsSupportedTarget() { return true; }
    virtual void SetName(const CString& name) { m_name = name; }
    virtual CString GetPathName() { return m_pathName; }
    // Stores the absolute form of the path and takes its file name as the name.
    virtual void SetPathName(const CString& path, bool addToRecentList);
    virtual bool IsModified() { return m_modified; }
    virtual void SetModified(bool modified) { m_modified = modified; }
    virtual void MarkAllModified(bool) {}

    CString GetName() const { return m_name; }
    const CString& PathName() const { return m_pathName; }
    // Whether the file the document was read from or saved to has left its path since: moved, renamed or
    // deleted, its folder too.
    bool HasLostItsFile() { return m_stored && !FileExists(); }
    // Detaches the document from its collection, activates another and releases the collection's hold;
    // does nothing while a scan or job works on the document (MayClose).
    void CloseModel() override;
    // False while a scan, bleach or job runs for this document; what the user and the automation caller
    // are told then.
    bool MayClose() const;
    static constexpr const wchar_t* kScanRunningText = L"Can't close the document during a running scan !";

    // The folder part of a path: up to its last "/", the whole path when it has none after its first
    // character.
    static CString FolderOfPath(const CString& path);
    // The absolute, normalised form of the path; the current directory is only read.
    static CString FullPath(const CString& path);

    HRESULT IdentityQueryInterface(REFIID iid, void** result) override;

    // IModelDocument
    HRESULT get_FullName(BSTR* name) override;
    HRESULT get_Name(BSTR* name) override;
    HRESULT get_Path(BSTR* path) override;
    HRESULT Close() override;
    HRESULT raw_Save() override;
    HRESULT Activate() override;
    HRESULT Print() override { return E_NOTIMPL; }

protected:
    CModelDocument() = default;

    // Raises 0x20004100, with its reason, while nothing can be saved.
    void RefuseWhenNothingToSave(int32_t line);

    // The text, or E_POINTER.
    static HRESULT ReturnText(BSTR* out, const CString& text);
    // Once the document has left its collection on closing, another one becomes active: the collection's
    // first, else the first of another.
    virtual void ActivateAnother(CModelDocuments& documents);
    // Its path held its file: the document was read from there.
    void MarkStored() { m_stored = true; }

private:
    CString m_name;
    CString m_pathName;
    bool m_modified = false;
    bool m_stored = false;
};
