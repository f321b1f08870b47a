#include "libs/hwmodelcore/CoreException.h"

solvik::Exception::~Exception() = default;

namespace Trevik {

Exception::Exception(int32_t classId, int32_t code, std::string text)
    : m_classId(classId), m_code(code), m_text(std::move(text)) {}

Exception::~Exception() = default;

} // namespace Trevik
