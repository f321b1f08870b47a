#pragma once
// The process-wide tables of 8-bit arithmetic: rows of 4096 entries for the divisors and factors 0 to
// 255, entry [d][x] = x / d (0 for d = 0) and d x x for x up to 1023, 0 beyond. They are filled once
// during static initialisation and only read afterwards, from any thread; the two pointers address
// entry [0][0] while the one instance lives and are null before and after.

#include <cstdint>

extern const uint32_t* ArithmeticQuotientTable;
extern const uint32_t* ArithmeticProductTable;

class CNDArithmeticHelper {
public:
    static constexpr uint32_t kRows = 256;
    static constexpr uint32_t kRowLength = 4096;
    // Entries beyond this dividend or factor are 0.
    static constexpr uint32_t kLargestOperand = 1023;

    CNDArithmeticHelper();
    virtual ~CNDArithmeticHelper();
    CNDArithmeticHelper(const CNDArithmeticHelper&) = delete;
    CNDArithmeticHelper& operator=(const CNDArithmeticHelper&) = delete;

    static uint32_t Index(uint32_t row, uint32_t operand) { return (row << 12) + operand; }
    // value / divisor rounded down (0 for divisor 0), from the table where it holds the entry.
    static uint32_t Divide(uint32_t value, uint32_t divisor) {
        if (divisor < kRows && value <= kLargestOperand)
            return ArithmeticQuotientTable[Index(divisor, value)];
        return divisor == 0 ? 0 : value / divisor;
    }
    // factor x value in 32 bits, from the table where it holds the entry.
    static uint32_t Multiply(uint32_t factor, uint32_t value) {
        if (factor < kRows && value <= kLargestOperand)
            return ArithmeticProductTable[Index(factor, value)];
        return factor * value;
    }

private:
    void FillTables();

    uint32_t m_quotients[kRows * kRowLength];
    uint32_t m_products[kRows * kRowLength];
};
