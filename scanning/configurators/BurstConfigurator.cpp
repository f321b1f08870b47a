#include "scanning/configurators/BurstConfigurator.h"

#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanDataSource.h"
#include "platform/classlib/Archive.h"

namespace {

constexpr LONG kArchiveVersion = 1000;
constexpr LONG kRatioWithoutDataSource = 10;

} // namespace

void CBurstConfigurator::Serialize(CArchive& archive) {
    CScanDataSource* source = GetScanDataSource();
    if (archive.IsStoring()) {
        const LONG ratio = source ? source->GetBurstParameter() : kRatioWithoutDataSource;
        archive << kArchiveVersion << ratio;
        return;
    }
    LONG version = 0;
    LONG ratio = 0;
    archive >> version >> ratio;
    if (source && source->IsInitialized())
        source->SetBurstParameter(ratio);
}
