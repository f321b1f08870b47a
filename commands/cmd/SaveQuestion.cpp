#include "commands/cmd/SaveQuestion.h"

#include "automation/documents/ModelDocument.h"
#include "automation/documents/ModelDocuments.h"
#include "commands/cmd/GuiActionSupport.h"
#include "commands/core/ErrorBox.h"
#include "foundation/LErrorPtr.h"
#include "workspace/core/MessageBox.h"

#include <QScopedValueRollback>
#include <algorithm>

namespace {

constexpr UINT kSaveQuestionStyle = 0x888;

// The questions open now.
int g_offering = 0;

// Whether another document of its collection bears the document's name, which then tells neither apart.
bool HasNamesake(const CModelDocument& document) {
    const auto* documents = dynamic_cast<const CModelDocuments*>(document.GetParent());
    if (documents == nullptr)
        return false;
    for (int32_t index = 0; index < documents->GetChildCount(); ++index) {
        const auto* other = dynamic_cast<const CModelDocument*>(documents->GetChild(index));
        if (other != nullptr && other != &document && other->GetName() == document.GetName())
            return true;
    }
    return false;
}

// Named first, by its file's path where another open document has its name: at Exit every changed
// experiment asks in turn.
std::wstring SaveQuestion(const CModelDocument& document) {
    const std::wstring question = L"This document has changed.\nDo you want to save it before closing ?";
    const CString name =
        HasNamesake(document) && !document.PathName().IsEmpty() ? document.PathName() : document.GetName();
    return name.IsEmpty() ? question : std::wstring(name.GetString()) + L"\n\n" + question;
}

} // namespace

bool OfferToSaveBeforeClosing(CModelDocument& document) {
    const QScopedValueRollback offering(g_offering, g_offering + 1);
    // While the question is open a macro or an automation client may close the document: it is held till
    // the answer, which then finds nothing to save.
    const bool wasOpen = document.GetParent() != nullptr;
    document.AddRef();
    const int answer = ShowMessageBox(SaveQuestion(document), nullptr, kSaveQuestionStyle);
    const bool closedMeanwhile = wasOpen && document.GetParent() == nullptr;
    document.Release();
    if (closedMeanwhile)
        return true;
    try {
        switch (answer) {
        case kMessageBoxFirstButton:
            // A save that must wait is refused with its reason at once, before a dialog asks where.
            if (document.CanSaveToOwnPath() || !document.CanSave())
                document.CModelDocument::Save();
            else if (!CGUIActionSupport().SaveDocumentElsewhere(document))
                return false;
            // A save that wrote nothing leaves the changes: the document stays.
            return !document.IsModified();
        case kMessageBoxThirdButton:
            return true;
        default:
            return false;
        }
    } catch (CLErrorPtr& error) {
        // Closing now would drop the changes that could not be saved.
        ShowErrorBox(error);
        return false;
    }
}

bool IsOfferingToSave() {
    return g_offering > 0;
}

bool OfferToSaveEachUnanswered(const CModelDocuments& documents, std::vector<const CModel*>& answered) {
    for (int32_t index = 0; index < documents.GetChildCount(); ++index) {
        auto* document = dynamic_cast<CModelDocument*>(documents.GetChild(index));
        if (document == nullptr || !document->IsModified() ||
            std::find(answered.begin(), answered.end(), document) != answered.end())
            continue;
        if (!OfferToSaveBeforeClosing(*document))
            return false;
        answered.push_back(document);
    }
    return true;
}
