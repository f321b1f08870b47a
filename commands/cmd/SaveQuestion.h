#pragma once
// The question a close from the GUI asks before a document with unsaved changes goes: "Yes" saves it
// (in place, or through the Save As dialog for one without its file), "No" drops the changes, "Cancel"
// keeps it open. Automation closes without asking.

#include <vector>

class CModel;
class CModelDocument;
class CModelDocuments;

// True when the close may go on: the document was saved or its changes are to be dropped; false when it
// stays open (Cancel, a cancelled save dialog, or a failed save, whose error is shown).
bool OfferToSaveBeforeClosing(CModelDocument& document);

// Whether such a question, or the Save As dialog its Yes opens, is on the screen now.
bool IsOfferingToSave();

// Asks about each changed document of the list that is not among the answered, and lists each it asks
// there; false when the operator keeps one open.
bool OfferToSaveEachUnanswered(const CModelDocuments& documents, std::vector<const CModel*>& answered);
