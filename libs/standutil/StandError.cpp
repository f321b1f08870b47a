#include "libs/standutil/StandError.h"

#include "libs/standutil/ErrorTexts.h"
#include "libs/standutil/ExportGuard.h"
#include "libs/standutil/StandSettings.h"
#include "libs/standutil/StandText.h"

namespace zundel {

std::string FormatErrorText(std::string_view text, const char* const* arguments, size_t count) {
    std::string result;
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
            if (next < count && arguments[next])
                result += arguments[next];
            ++next;
            ++i;
        } else if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            result += '%';
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

int32_t FillError(int32_t* errorFlag, int32_t componentId, int32_t errorClass, int32_t errorNumber,
                  const char* argument1, const char* argument2, const char* argument3,
                  StandErrorRecord* record) {
    if (errorFlag)
        *errorFlag = 1;
    if (!record)
        return 0;
    record->componentId = componentId;
    record->errorClass = errorClass;
    record->errorNumber = errorNumber;
    const std::string text = ErrorText(errorNumber, StandSettings::Process().Language());
    const char* const arguments[] = {argument1, argument2, argument3};
    const size_t count = argument3 ? 3 : argument2 ? 2 : argument1 ? 1 : 0;
    const std::string message = count == 0 ? text : FormatErrorText(text, arguments, count);
    CopyOut(message, record->text, int32_t(sizeof(record->text)));
    return int32_t(std::string_view(record->text).size());
}

} // namespace zundel

int32_t SetError(int32_t* errorFlag, int32_t componentId, int32_t errorClass, int32_t errorNumber,
                 const char* argument1, const char* argument2, const char* argument3,
                 StandErrorRecord* record) {
    if (errorFlag)
        *errorFlag = 1;
    return zundel::Guarded(0, [&] {
        return zundel::FillError(errorFlag, componentId, errorClass, errorNumber, argument1, argument2,
                                 argument3, record);
    });
}
