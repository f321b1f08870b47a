/*
 * Gives the transport tests a list's last logged message and a log file's whole text.
 */
#include "drivers/transport/tests/TransportTestSupport.h"

#include "automation/core/AppEnvironment.h"
#include "foundation/LMessageManager.h"

#include <fstream>
#include <iterator>

const CLMessageBase* LastMessageOf(const CString& list) {
    CLMessageManager& messages = *CLMessageManager::GetInstance();
    // Null when the list does not exist, checked before it is fetched.
    return messages.HasList(list) ? messages.GetList(list)->GetLast() : nullptr;
}

std::string LogFileText(const CString& fileName) {
    // A missing file reads as empty text.
    std::ifstream file((CAppEnvironment::GetInstance().GetLogFolder() + fileName).ToUtf8(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}
