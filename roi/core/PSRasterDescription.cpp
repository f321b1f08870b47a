/*
 * Stores and loads a raster as three LONG values, the version first, so that loading can stop
 * before values it does not know.
 */
#include "roi/core/PSRasterDescription.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

namespace {

constexpr LONG kVersion = 1;

} // namespace

void CPSRasterDescription::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kVersion << LONG(m_start) << LONG(m_count);
        return;
    }
    LONG version = 0;
    archive >> version;
    if (version != kVersion)
        return;
    LONG start = 0, count = 0;
    archive >> start >> count;
    if (count < 0)
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(E_GENERALFILEERROR,
                                                                          L"PSRasterDescription", __LINE__));
    // Set only once the count has passed, so a load that raises leaves the earlier raster in
    // place.
    m_start = start;
    m_count = count;
}
