#pragma once
// A bleach wizard's record of the program run: found in the main application manager's list, else in
// a list of the process, so that it outlives the validator and the steps that use it.

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_PersistentInformation.h"

template <class Record> Record* FindWizardRecord() {
    const TCApp_PersistentInformationDecription<Record> description;
    if (CApp_ApplicationManager* manager = CApp_ApplicationManager::GetMainManager())
        return static_cast<Record*>(manager->FindPersistentInformation(description));
    static CApp_PersistentInformationVector records;
    return static_cast<Record*>(records.Find(description));
}
