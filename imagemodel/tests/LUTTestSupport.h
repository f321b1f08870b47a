#pragma once
// What the LUT image and catalogue tests share: the real store, entries read back as Colour, LUT files
// and the internal-assertion errors that tables raise.

#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "imagemodel/NDLookUpTable.h"
#include "store/client/testing/RealVessamoService.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

using Colour = std::tuple<int, int, int>;

class LUTStoreTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    LUTStoreTest() : RealVessamoServiceTest(u"imagemodel_tests") {}
};

inline Colour EntryOf(const CNDLookUpTable& table, uint32_t index) {
    BYTE red = 0;
    BYTE green = 0;
    BYTE blue = 0;
    if (!table.GetEntryRGB(index, red, green, blue))
        return {-1, -1, -1};
    return {red, green, blue};
}

// A LUT file of one dimension whose colour lines are given as (red, green, blue).
inline std::filesystem::path WriteLutFile(const std::filesystem::path& folder, const std::string& fileName,
                                          const std::string& name, const std::vector<Colour>& colours) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / fileName;
    std::ofstream file(path, std::ios::binary);
    file << "[LUTHeader]\r\nName=" << name << "\r\nDescription=" << name
         << " colours\r\nSizeDim0=" << colours.size() << "\r\n[LUTColors]\r\n";
    for (size_t i = 0; i < colours.size(); ++i)
        file << i << ' ' << std::get<0>(colours[i]) << ' ' << std::get<1>(colours[i]) << ' '
             << std::get<2>(colours[i]) << "\r\n";
    return path;
}

// The source named by the internal-assertion error the operation raises; empty when it raises none.
template <typename Operation> CString AssertionSource(Operation operation) {
    try {
        operation();
    } catch (const CLErrorPtr& error) {
        return error->GetText() == L"Internal Error (LLASSERT)" ? error->GetFile() : CString(L"other error");
    }
    return CString();
}
