/*
 * Turns each parameter into flags and file names by comparing an upper-case copy, while the text
 * that is kept comes from the original. The tests are independent of each other, and every
 * parameter also goes on to the base class, whether or not one matched.
 */
#include "commands/core/CommandLineInfoOstrel.h"

namespace {

// The text after the two-character prefix when the upper-case copy begins with it.
bool TakePrefixed(const CString& upper, const CString& original, const wchar_t* prefix, CString& rest) {
    if (upper.Left(2) != CString(prefix))
        return false;
    // For "m:Tree.txt" the copy "M:TREE.TXT" matches and rest becomes "Tree.txt"; without a match
    // rest keeps its earlier value.
    rest = original.Mid(2);
    return true;
}

} // namespace

void CCommandLineInfoOstrel::ParseParam(const wchar_t* parameter, BOOL isFlag, BOOL isLast) {
    const CString original(parameter);
    CString upper = original;
    upper.MakeUpper();

    if (upper == L"REGISTERSERVER")
        m_bRegisterServer = true;
    if (upper == L"UNREGISTERSERVER")
        m_bUnregisterServer = true;
    if (TakePrefixed(upper, original, L"M:", m_hardwareTreeFile)) {
        m_bHardwareTree = true;
        // The search covers the whole parameter, folders included, in any case.
        if (upper.Find(L"REPOSITORY") >= 0)
            m_bUninitialized = true;
    }
    if (TakePrefixed(upper, original, L"L:", m_loadFile))
        m_bLoad = true;
    if (upper == L"SERVICE")
        m_bService = true;
    if (upper == L"N")
        m_bUninitialized = true;
    if (upper == L"?" || upper == L"HELP")
        m_bHelp = true;
    if (upper == L"EMBEDDING")
        m_bEmbedding = true;
    if (TakePrefixed(upper, original, L"P:", m_pValue))
        m_bP = true;

    CCommandLineInfo::ParseParam(parameter, isFlag, isLast);
}
