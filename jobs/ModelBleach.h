#pragma once
// The automation object "Bleacher", a child of the scanner model: opens and closes the bleach dialog
// for automation clients, and keeps the bleach ROIs fitted to the image when the scan format changes:
// they are written to a temporary bleach file at the first change and read back, fitted to the image
// then shown, at the next scan update.

#include "automation/core/BleacherInterface.h"
#include "automation/core/Model.h"
#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptive.h"
#include "platform/classlib/CString.h"

#include <vector>

class CModelScanner;

// A bleach point as the bleach model hands it out and takes it back; the value travels unchanged.
struct SBleachPointInfo {
    ULONG id = 0;
    CString name;
    LONG duration = 1;
    // ETUnit: 0 ms, 1 s, 2 min, 3 h.
    LONG unit = 1;
    double value = 0.0;
};

using CBleachPointIdArray = std::vector<ULONG>;

// Asks the user interface to open (true) or close (false) the bleach dialog. The flag stays the
// publisher's and is valid while the message is delivered.
class TM_OpenBleach : public CLSubscriptive {
public:
    explicit TM_OpenBleach(const bool* open) : m_pOpen(open) {}
    const bool* GetOpen() const { return m_pOpen; }

private:
    const bool* m_pOpen;
};

class CModelBleach : public CModel, public CLSubscriber, public CLComAutomationHelper<Bleacher> {
    DECLARE_DYNAMIC(CModelBleach)
public:
    static constexpr const wchar_t* kTemporaryFileName = L"tmpblch.xml";

    explicit CModelBleach(const CModelScanner& scanner);
    ~CModelBleach() override;

    // A new scan format while bleaching is possible: with ROIs on an image of another size, they are
    // kept in the temporary file.
    void OnMessage(CLSubscriptive* message) override;

    // The bleach points, by id, on the bleacher's configuration: every model object works on the same
    // points. The selection, removal and record writes are announced by the configuration.
    // Appends the ids in container order; the count of the array.
    LONG GetBleachPointIds(CBleachPointIdArray& ids) const;
    bool GetSelectedBleachPoints(CBleachPointIdArray& ids) const;
    // The record of the point the record's id names; unchanged without one. True.
    bool GetBleachPoint(SBleachPointInfo& info) const;
    void SetBleachPoint(const SBleachPointInfo& info);
    void SelectBleachPoints(const CBleachPointIdArray& ids);
    void RemoveBleachPoints(const CBleachPointIdArray& ids);
    void RemoveAllBleachPoints();
    bool IsBleachPointDefined(ULONG id) const;
    // Gives each point the instrument's current scanner and filter settings, which defines it.
    void DefineBleachPoints(const CBleachPointIdArray& ids);
    // The point's own settings applied to the instrument; nothing for a point without them. True.
    bool ApplyBleachPoint(ULONG id);
    // The active image window shows an image.
    bool HasImage() const;

    bool SaveBleachFile(const CString& path);
    // Fitted to the image the active window shows, else to the scan format.
    bool LoadBleachFile(const CString& path);
    // Only the first call before a restore writes; false when bleaching is not possible or a failed
    // write was reported, which leaves the mark set.
    bool SaveTemporaryBleachFile();
    // Reads the temporary file back and deletes it; a failed read is reported and still deletes it.
    bool RestoreTemporaryBleachFile();
    // In the per-user runtime folder, which no other user can enter; empty when there is none.
    const CString& GetTemporaryFile() const { return m_temporaryFile; }
    bool IsTemporaryFileWritten() const { return m_temporaryFileWritten; }

    // Bleacher: publish TM_OpenBleach and answer S_FALSE.
    HRESULT OpenDialog() override { return PublishOpen(true); }
    HRESULT CloseDialog() override { return PublishOpen(false); }

    HRESULT QueryInterface(REFIID iid, void** result) override { return IdentityQueryInterface(iid, result); }
    ULONG AddRef() override { return IdentityAddRef(); }
    ULONG Release() override { return IdentityRelease(); }
    HRESULT IdentityQueryInterface(REFIID iid, void** result) override;

private:
    HRESULT PublishOpen(bool open);
    // The size of the image the active window shows: 0 x 0 without one or below two dimensions.
    static bool ShownImageSize(LONG& width, LONG& height);

    const CModelScanner& m_scanner;
    CString m_temporaryFile;
    bool m_temporaryFileWritten = false;
    bool m_subscribed = false;
};
