/*
 * Stores and loads a list of handler names and resolves a position in that list to a handler. The
 * table keeps names, not pointers: GetHandler looks the name up in the map it is given, so the
 * answer follows handlers being registered or removed. Loading collects the names in a local list
 * and replaces the table's contents as its last step.
 */
#include "devices/logical/EventHandlerAssignmentTable.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/InvalidArgException.h"

IMPLEMENT_DYNCREATE(CEventHandlerAssignmentTable, CObject)

namespace {

constexpr const wchar_t* kUnit = L"EventHandlerAssignment";
constexpr const wchar_t* kTypeName = L"class CEventHandlerAssignmentTable";

[[noreturn]] void ThrowFileError(int line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_GENERALFILEERROR, kUnit, line)
                         ->AddParam(kTypeName));
}

} // namespace

void CEventHandlerAssignmentTable::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << DWORD(0) << LONG(size());
        for (const CString& name : *this)
            archive << name;
        return;
    }
    DWORD version = 0;
    LONG count = 0;
    std::vector<CString> names;
    try {
        archive >> version;
        if (version != 0)
            ThrowFileError(__LINE__);
        archive >> count;
        // Every name takes at least one byte, so a count beyond the data ends at its end.
        for (LONG index = 0; index < count; ++index)
            archive >> names.emplace_back();
    } catch (const CArchiveException&) {
        // An archive exception, such as data that ends early, becomes the same file error that a
        // wrong version raises.
        ThrowFileError(__LINE__);
    }
    assign(names.begin(), names.end());
}

CEventHandlerBase* CEventHandlerAssignmentTable::GetHandler(LONG position,
                                                            const CEventHandlerMap& handlers) const {
    // Tested before the cast: -1 as size_t would be a huge number, pass for a position beyond the
    // end and answer null.
    if (position < 0)
        throw CInvalidArgException("assignment table: negative position");
    if (size_t(position) >= size())
        return nullptr;
    return handlers.Lookup((*this)[size_t(position)]);
}
