#pragma once
// The core's own exception. Its type information has one home, this library, and default visibility,
// so that callers and drivers on either side of the boundary catch it as solvik::Exception.

#include "libs/hwmodelcore/Solvik.h"

#include <string>

namespace Trevik {

class TREVIK_EXPORT Exception : public solvik::Exception {
public:
    Exception(int32_t classId, int32_t code, std::string text);
    Exception(const Exception&) = default;
    ~Exception() override;

    int32_t classId() const override { return m_classId; }
    int32_t code() const override { return m_code; }
    const char* text() const override { return m_text.c_str(); }

private:
    int32_t m_classId;
    int32_t m_code;
    std::string m_text;
};

} // namespace Trevik
