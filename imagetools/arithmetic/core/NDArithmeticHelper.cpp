/*
 * A single static instance fills both tables and only then publishes their addresses, so a
 * non-null pointer leads to finished entries.
 */
#include "imagetools/arithmetic/core/NDArithmeticHelper.h"

const uint32_t* ArithmeticQuotientTable = nullptr;
const uint32_t* ArithmeticProductTable = nullptr;

namespace {

// Static storage: the tables exist, zeroed, before the constructor fills them.
CNDArithmeticHelper g_arithmeticHelper;

} // namespace

CNDArithmeticHelper::CNDArithmeticHelper() {
    FillTables();
    ArithmeticQuotientTable = m_quotients;
    ArithmeticProductTable = m_products;
}

CNDArithmeticHelper::~CNDArithmeticHelper() {
    ArithmeticQuotientTable = nullptr;
    ArithmeticProductTable = nullptr;
}

void CNDArithmeticHelper::FillTables() {
    for (uint32_t x = 0; x <= kLargestOperand; ++x)
        for (uint32_t d = 0; d < kRows; ++d) {
            // Row 3, operand 10 is entry 3 x 4096 + 10 = 12298, holding quotient 3 and product 30.
            m_quotients[Index(d, x)] = d == 0 ? 0 : x / d;
            m_products[Index(d, x)] = d * x;
        }
}
