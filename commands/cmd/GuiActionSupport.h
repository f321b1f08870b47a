#pragma once
// What the save-type actions and the close question share: the save dialog built from the formats a
// document offers, the program's limits on file name and path, the chosen format's extension, and the
// folder of its own that an experiment file is saved in.

#include "automation/documents/MadeFolders.h"
#include "commands/core/FileFormat.h"
#include "platform/classlib/CString.h"

class CCommands;
class CModelDocument;

constexpr int kMaxFileTitleLength = 25;
constexpr int kMaxFilePathLength = 120;

class CGUIActionSupport {
public:
    CGUIActionSupport() = default;
    virtual ~CGUIActionSupport() = default;

    void SetProgressKind(int kind) { m_nProgressKind = kind; }
    int GetProgressKind() const { return m_nProgressKind; }
    const CString& GetFileName() const { return m_sFileName; }
    int GetSelectedFormatIndex() const { return m_nSelectedFormat; }

    // The folder that holds the newest recent file (for an experiment, the folder that holds the
    // experiment's own folder); the home folder without a recent file.
    static CString GetInitialDirectory();
    // The save dialog for the document Save acts on, with the limits checked; true with the chosen path in
    // the file name and the chosen format's index.
    bool AskSaveFileName();
    // The save dialog for the document, which is saved at once through the command logic when the
    // operator confirms. False for null and for a cancelled dialog.
    bool SaveDocumentAs(CModelDocument* document);
    // Where a save of the document falls back to the save dialog because the file it was read from or
    // saved to has left its place, the operator is told why he is asked where.
    static void SayWhenTheFileIsGone(CModelDocument& document);
    // The save dialog for a document that cannot be saved to its own path, told why first when its file
    // has left its place; as SaveDocumentAs.
    bool SaveDocumentElsewhere(CModelDocument& document);
    // Opens the progress view and appends the save-as command of the last dialog's choice (for the
    // document Save acts on); true.
    bool AddSaveAsCommand(CCommands* commands);
    // The format at the selected index, from the formats of the document Save acts on, asked again; four
    // empty strings without one. An index outside the list raises CInvalidArgException.
    SFileFormat GetSelectedFormat();

    // "A (*.a)|*.a|B (*.b)|*.b||" for the formats in their order.
    static CString BuildFilter(const CFileFormatArray& formats);
    // The extension of the filter entry with the one-based index; empty when the filter has no entry
    // of that index.
    static CString GetFilterExtension(const CString& filter, int index);
    // For an experiment file: the path moves into a folder named like the file, which is created
    // beside it and kept among the folders made; false and no change for other files. A folder that
    // cannot be created raises an error that names it.
    static bool PrepareExperimentFolder(CString& path, CMadeFolders& made);

private:
    struct SChoice {
        bool confirmed = false;
        CString path;
        int filterIndex = 1;
    };
    // The save dialog with the filter, titled with the name of the document it saves (Save All and Exit
    // ask for one document after another); the chosen path as the operator gave it.
    static SChoice RunSaveDialog(const CModelDocument& document, const CString& filter, bool pathMustExist);
    // Asks before a file that the save would replace and the dialog has not asked about.
    static bool ConfirmReplacing(const CString& chosen, const CString& extension);
    // The path with the format's extension; a new experiment file in the folder made for it.
    static CString PreparedPath(const CString& chosen, const CString& extension, CMadeFolders& made);
    // False, after the message, when the name or the path is too long.
    static bool CheckLimits(const CString& path);

    int m_nSelectedFormat = 0;
    int m_nProgressKind = 0;
    CString m_sFileName;
    // Those made for the last dialog's choice, which its save-as command takes away if it fails.
    CMadeFolders m_madeFolders;
    CFileFormatArray m_formats;
};
