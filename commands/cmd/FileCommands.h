#pragma once
// The operator's file and application commands: open, new, close, save and save as of experiments and
// annotation documents, closing every document window, and two preferences (the store's temporary
// folder and the scan display's update ratio).

#include "automation/documents/MadeFolders.h"
#include "commands/core/Command.h"
#include "commands/core/FileFormat.h"

class CModelDocument;

class CCmdLoadFile : public CCommand {
public:
    explicit CCmdLoadFile(const CString& path);
    CCommand* Clone() override { return new CCmdLoadFile(m_sPath); }
    // Not while a scan, bleach or job runs.
    bool CanExecute(const NMHDR* context) override;
    // Shows a failure itself; a command that failed is not recorded.
    void Execute(bool mode) override;

private:
    CString m_sPath;
};

class CCmdFileNew : public CCommand {
public:
    CCmdFileNew();
    CCommand* Clone() override { return new CCmdFileNew(); }
    bool CanExecute(const NMHDR* context) override;
    // A new experiment named with the collection's next running number.
    void Execute(bool mode) override;
};

class CCmdFileClose : public CCommand {
public:
    // Asked: the save question was answered already, before a close of several documents.
    explicit CCmdFileClose(bool asked = false);
    CCommand* Clone() override { return new CCmdFileClose(m_bAsked); }
    bool CanExecute(const NMHDR*) override { return true; }
    // The GUI's close of the active document: one with unsaved changes asks to save first, and a close
    // the operator cancels is not recorded.
    void Execute(bool mode) override;

private:
    bool m_bAsked;
};

// The document is not counted; null means the active document at the time it runs.
class CCmdSaveFile : public CCommand {
public:
    explicit CCmdSaveFile(CModelDocument* document = nullptr);
    CCommand* Clone() override { return new CCmdSaveFile(m_pDocument); }
    // Shows a failure, then passes it on.
    void Execute(bool mode) override;

private:
    CModelDocument* m_pDocument;
};

// The folders made for the path are taken away again, while empty, when the save fails.
class CCmdSaveFileAs : public CCommand {
public:
    CCmdSaveFileAs(const CString& path, const SFileFormat& format, CModelDocument* document = nullptr,
                   const CMadeFolders& madeFolders = {});
    CCommand* Clone() override { return new CCmdSaveFileAs(m_sPath, m_format, m_pDocument, m_madeFolders); }
    void Execute(bool mode) override;

private:
    CString m_sPath;
    SFileFormat m_format;
    CModelDocument* m_pDocument;
    CMadeFolders m_madeFolders;
};

class CCmdCloseAllWindows : public CCommand {
public:
    CCmdCloseAllWindows();
    CCommand* Clone() override { return new CCmdCloseAllWindows(); }
    void Execute(bool mode) override;
};

class CCmdSetStoreDir : public CCommand {
public:
    explicit CCmdSetStoreDir(const CString& folder);
    CCommand* Clone() override { return new CCmdSetStoreDir(m_sFolder); }
    // Nothing without a store client.
    void Execute(bool mode) override;

private:
    CString m_sFolder;
};

class CCmdSetUpdateRatio : public CCommand {
public:
    explicit CCmdSetUpdateRatio(int32_t ratio) : m_nRatio(ratio) {}
    CCommand* Clone() override { return new CCmdSetUpdateRatio(m_nRatio); }
    void Execute(bool mode) override;

private:
    int32_t m_nRatio;
};
