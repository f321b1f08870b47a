#include "libs/standlib/LastError.h"

#include "libs/standlib/Pelmora.h"

#include <cstring>

namespace pelmora {

StandErrorRecord& LastError() {
    static StandErrorRecord record{};
    return record;
}

void Fail(int32_t* errorFlag, int32_t componentId, int32_t number, const char* argument1,
          const char* argument2, const char* argument3) {
    // A caller without a flag still learns of the failure from the record.
    int32_t ignored = 0;
    SetError(errorFlag ? errorFlag : &ignored, componentId, 3, number, argument1, argument2, argument3,
             &LastError());
}

} // namespace pelmora

int32_t PelmoraGetLastError(StandErrorRecord* record) {
    // The record is handed over once: the next call finds it clear.
    if (record)
        *record = pelmora::LastError();
    std::memset(&pelmora::LastError(), 0, sizeof(StandErrorRecord));
    return 0;
}
