#pragma once
// The dialogs that list the saved configurations of one wizard kind in one tree, the maker's below
// "Varnok" and the user's below "User", let the operator choose one and remove one with the Delete key.
// The members differ only in their table: template, caption, extension, folders, texts and the
// configuration's root element and companion attributes.

#include "Applications/framework/App_Dialog.h"

#include <QPointer>
#include <QTreeWidget>

#include <map>
#include <vector>

struct SWizardLoadDialogMember {
    UINT templateId = 0;
    // Empty keeps the template's caption.
    CString caption;
    CString templateCaption;
    CString parameterName;
    CString extension;
    CString makerFolder;
    CString userFolder;
    CString emptyChoiceText;
    CString removalQuestion;
    const char16_t* rootName = nullptr;
    std::vector<std::vector<const char16_t*>> attributeSets;
};

class CApp_Dialog_WizardLoad : public CApp_Dialog {
public:
    static constexpr UINT kTreeId = 1986;
    // The icons of the maker's root, the user's root, a maker's and a user's configuration.
    static constexpr UINT kFirstIconId = 541;
    enum EImage { eMakerRoot = 0, eUserRoot = 1, eMakerConfiguration = 2, eUserConfiguration = 3 };
    static constexpr UINT kEmptyChoiceStyle = 0x841, kRemovalStyle = 0x884;

    // The chosen configuration's full path; empty when nothing is chosen.
    CString GetSelectedConfiguration();
    QTreeWidget* GetTree() const { return m_tree; }
    const SWizardLoadDialogMember& GetMember() const { return m_member; }
    // Where the lists come from; the program's folders unless a caller sets others before the dialog runs.
    void SetFolders(const CString& makerFolder, const CString& userFolder);

    void UpdateControls() override;
    // Asks, then removes the chosen configuration with its companions and lists anew.
    void RemoveSelectedConfiguration();
    // Closes with OK only while a configuration is chosen.
    void accept() override;

protected:
    explicit CApp_Dialog_WizardLoad(SWizardLoadDialogMember member);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildConfigurationTree();
    void AddConfigurations(QTreeWidgetItem& root, const CString& folder, EImage image);
    void OnSelectionChanged();
    QIcon Icon(EImage image) const;

    SWizardLoadDialogMember m_member;
    uint32_t m_choiceId;
    QPointer<QTreeWidget> m_tree;
    std::map<const QTreeWidgetItem*, CString> m_paths;
};

// FRAP and FRAP-XT.
class CApp_Dialog_FRAP_Load : public CApp_Dialog_WizardLoad {
public:
    static constexpr UINT kTemplateId = 1256;
    CApp_Dialog_FRAP_Load();
};

class CApp_Dialog_FLIP_Load : public CApp_Dialog_WizardLoad {
public:
    static constexpr UINT kTemplateId = 1257;
    CApp_Dialog_FLIP_Load();
};

// FRET acceptor bleach.
class CApp_Dialog_FRET_Load : public CApp_Dialog_WizardLoad {
public:
    static constexpr UINT kTemplateId = 1164;
    CApp_Dialog_FRET_Load();
};

// FRET sensitized emission.
class CApp_Dialog_FRET_SEM_Load : public CApp_Dialog_WizardLoad {
public:
    static constexpr UINT kTemplateId = 1164;
    CApp_Dialog_FRET_SEM_Load();
};
