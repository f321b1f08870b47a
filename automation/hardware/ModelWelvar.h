#pragma once
// The model of the acousto-optical beam splitter. The hardware model makes it with the virtual settings
// store and switches its mode with the other sub-models; its beam-splitter operations come with the
// scan settings' beam-splitter interface.

#include "automation/core/Model.h"
#include "automation/hardware/VirtualMode.h"

class CModelWelvar : public CModel {
    DECLARE_DYNAMIC(CModelWelvar)
public:
    explicit CModelWelvar(CVirtualScannerSettingsStore* store) : m_virtualMode(store) {}

    // Without a store the mode stays real; the context is not used.
    void SetVirtualMode(bool on, LONG context) { m_virtualMode.SetVirtualMode(on, context); }
    bool IsVirtualMode() const { return m_virtualMode.IsVirtual(); }

private:
    CVirtualMode m_virtualMode;
};
