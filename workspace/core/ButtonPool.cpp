/*
 * Turns two constant tables into a catalogue of button descriptors, and creates windows for them
 * that can be dragged onto a bar. Build sends each row through MakeRecord, which adds texts,
 * picture cell, colour and command code, and AddButton copies the record into a descriptor the
 * pool keeps in m_entries. Lookups, groups and windows work on those entries, so they find nothing
 * before Build. Lists and PictureOf read the tables instead. Get shares one built, constant pool;
 * creating windows takes a pool that is not constant.
 */
#include "workspace/core/ButtonPool.h"

#include "controls/Button.h"
#include "workspace/core/ButtonStrings.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace {

// The id is the command id and the key of every lookup, so it must occur once across both tables:
// a search stops at the first match and would never reach a second row. Bitmaps may repeat; 698
// serves four rows.
struct SPoolRow {
    UINT id;
    int group;
    int type;
    UINT bitmap;
};

// In the order the catalogue lists them; the texts come from the button string table.
constexpr std::array kRows{
    SPoolRow{35008, 5, 1, 701},  SPoolRow{35010, 1, 1, 661},  SPoolRow{35013, 5, 0, 682},
    SPoolRow{35016, 6, 1, 768},  SPoolRow{35021, 1, 1, 687},  SPoolRow{35022, 5, 1, 698},
    SPoolRow{35023, 1, 1, 671},  SPoolRow{35024, 1, 1, 673},  SPoolRow{35025, 1, 1, 674},
    SPoolRow{35027, 9, 1, 497},  SPoolRow{35029, 5, 1, 698},  SPoolRow{35032, 9, 1, 498},
    SPoolRow{35035, 5, 1, 698},  SPoolRow{35036, 0, 0, 698},  SPoolRow{35037, 5, 1, 663},
    SPoolRow{35038, 5, 2, 706},  SPoolRow{35039, 5, 2, 681},  SPoolRow{35040, 5, 1, 665},
    SPoolRow{35042, 5, 1, 697},  SPoolRow{35043, 1, 0, 667},  SPoolRow{35044, 5, 1, 654},
    SPoolRow{35045, 5, 1, 657},  SPoolRow{35046, 5, 1, 658},  SPoolRow{35047, 5, 1, 659},
    SPoolRow{35076, 5, 1, 689},  SPoolRow{35111, 5, 1, 1123}, SPoolRow{35112, 5, 1, 1124},
    SPoolRow{35113, 5, 1, 1125}, SPoolRow{35048, 9, 1, 491},  SPoolRow{35049, 5, 1, 702},
    SPoolRow{35050, 5, 1, 704},  SPoolRow{35051, 5, 0, 700},  SPoolRow{35052, 5, 0, 716},
    SPoolRow{35055, 9, 1, 878},  SPoolRow{35056, 5, 1, 713},  SPoolRow{35058, 7, 1, 708},
    SPoolRow{35060, 9, 1, 693},  SPoolRow{35061, 5, 0, 879},  SPoolRow{35062, 8, 1, 501},
    SPoolRow{35063, 8, 1, 504},  SPoolRow{35064, 8, 1, 503},  SPoolRow{35065, 8, 1, 692},
    SPoolRow{35066, 12, 0, 774}, SPoolRow{35067, 12, 0, 771}, SPoolRow{35070, 12, 1, 775},
    SPoolRow{35071, 12, 1, 766}, SPoolRow{35072, 12, 1, 709}, SPoolRow{35073, 0, 1, 668},
    SPoolRow{35079, 5, 1, 897},  SPoolRow{35083, 6, 1, 769},  SPoolRow{35084, 6, 1, 800},
    SPoolRow{35085, 8, 1, 640},  SPoolRow{35088, 5, 1, 715},  SPoolRow{35089, 5, 1, 714},
    SPoolRow{35093, 1, 1, 684},  SPoolRow{35095, 8, 1, 642},  SPoolRow{35096, 8, 0, 645},
    SPoolRow{35098, 9, 1, 771},  SPoolRow{35099, 9, 1, 1129}, SPoolRow{35100, 9, 1, 1128},
    SPoolRow{35104, 8, 1, 776},  SPoolRow{35116, 9, 1, 896},  SPoolRow{35129, 4, 1, 1249},
    SPoolRow{35130, 3, 1, 1273}, SPoolRow{35131, 5, 1, 1272},
};

// After the catalogue, the instrument panels' buttons, which the instrument-parameter view and the
// applications' forms take from the pool too. Those that set up a scan are the Basic Scan category's
// (group 2, which the catalogue leaves empty); the beam splitter's, like the z-position button, is
// listed under All Commands only. Then the windows that no shipped bar, menu or key opens, so that
// Customize puts them on a bar: the extended-dynamics signal panel beside the signal panel, the
// polarization panel among the hardware, the time-lapse and bleach dialogs among the series and the
// point region among the regions.
constexpr std::array kPanelRows{
    SPoolRow{35014, 2, 1, 669},  SPoolRow{35019, 2, 1, 685},  SPoolRow{35026, 2, 1, 707},
    SPoolRow{35028, 2, 1, 679},  SPoolRow{35033, 2, 1, 772},  SPoolRow{35122, 0, 1, 1130},
    SPoolRow{35006, 2, 1, 686},  SPoolRow{35034, 2, 1, 699},  SPoolRow{35117, 2, 1, 685},
    SPoolRow{35123, 4, 1, 1121}, SPoolRow{35114, 3, 1, 1153}, SPoolRow{35115, 3, 0, 1219},
    SPoolRow{35118, 8, 1, 502},
};

// Their pictures are 27 x 27 pixels; all others fit the smaller cell.
constexpr std::array kLargeCellIds{35010u, 35021u, 35023u, 35024u, 35025u, 35043u, 35093u};
constexpr std::array kRedSubTextIds{35049u, 35130u};
// Up to and including this id, MakeRecord counts command codes from 35001, above it from 35000.
constexpr UINT kLastOldCodeId = 35063;
constexpr DWORD kCommandCodeBase = 0x90000000;
constexpr COLORREF kRed = 0x0000FF;

// The wizards' Single and Conti, by the tool bar's commands whose pictures they show.
constexpr std::array<std::pair<UINT, UINT>, 2> kToolBarPictures{{{35001u, 36400u}, {35003u, 36402u}}};

// The catalogue's row of the command, or null.
const SPoolRow* FindRow(UINT commandId) {
    // The catalogue is searched before the panel rows. The pointer leads into a constant table and
    // so stays valid for the whole run.
    const auto listed = [commandId](const SPoolRow& row) { return row.id == commandId; };
    if (const auto row = std::find_if(kRows.begin(), kRows.end(), listed); row != kRows.end())
        return &*row;
    const auto row = std::find_if(kPanelRows.begin(), kPanelRows.end(), listed);
    return row != kPanelRows.end() ? &*row : nullptr;
}

template <size_t N> bool IsIn(const std::array<UINT, N>& ids, UINT id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Fields not set here keep the defaults of SButtonRecord. A command without an entry in the string
// table still gets a record, with its texts left at their defaults.
SButtonRecord MakeRecord(const SPoolRow& row) {
    SButtonRecord record;
    record.commandId = row.id;
    record.type = row.type;
    if (const auto texts = LoadButtonTexts(row.id)) {
        record.text = texts->caption;
        record.subText = texts->subCaption;
        record.helpText = texts->toolTip;
    }
    // Right and bottom are exclusive, so 1 to 28 gives the 27 pixels of the large pictures.
    if (IsIn(kLargeCellIds, row.id))
        record.cellRect = {1, 1, 28, 28};
    if (IsIn(kRedSubTextIds, row.id))
        record.subTextColor = kRed;
    record.firstBitmapId = row.bitmap;
    record.group = row.group;
    // Id 35008 gives 0x90000007 and 35063 gives 0x9000003E, but 35064 gives 0x90000040: the change
    // of offset leaves 0x9000003F unused.
    record.commandCode = kCommandCodeBase + row.id - (row.id <= kLastOldCodeId ? 35001 : 35000);
    return record;
}

} // namespace

LOGFONTW PoolButtonFont() {
    LOGFONTW font{};
    // A negative height asks GDI for a character height of 12, without the internal leading that a
    // positive cell height would include.
    font.lfHeight = -12;
    font.lfWeight = FW_BOLD;
    const wchar_t face[] = L"Tahoma";
    // The array's end lies behind its terminating null, so the null is copied along with the name.
    std::copy(std::begin(face), std::end(face), font.lfFaceName);
    return font;
}

CButtonPool::~CButtonPool() {
    DeleteButtons();
}

// The pool is built on the first call and lives until the program ends; C++ runs this
// initialisation once even if several threads arrive together.
const CButtonPool& CButtonPool::Get() {
    static const std::unique_ptr<CButtonPool> catalogue = [] {
        auto pool = std::make_unique<CButtonPool>();
        pool->Build();
        return pool;
    }();
    return *catalogue;
}

bool CButtonPool::Lists(UINT commandId) {
    return FindRow(commandId) != nullptr;
}

// The table row wins, then the wizard buttons' substitute, then the id itself: 35008 gives 701,
// 35001 gives 36400, and an id listed nowhere comes back unchanged.
UINT CButtonPool::PictureOf(UINT commandId) {
    if (const SPoolRow* row = FindRow(commandId))
        return row->bitmap;
    for (const auto& [command, toolBarCommand] : kToolBarPictures)
        if (command == commandId)
            return toolBarCommand;
    return commandId;
}

// Build appends to what is there, so a second call without DeleteButtons in between would list
// every button twice. The order of the rows becomes the order of GetGroup.
void CButtonPool::Build() {
    for (const SPoolRow& row : kRows)
        AddButton(MakeRecord(row));
    for (const SPoolRow& row : kPanelRows)
        AddButton(MakeRecord(row));
}

void CButtonPool::AddButton(const SButtonRecord& record) {
    auto entry = std::make_unique<CDescriptorControl>();
    entry->SetCommandId(record.commandId);
    entry->SetSizeClass(record.sizeClass);
    entry->SetType(record.type);
    entry->SetImageKind(record.imageKind);
    entry->SetRect(record.rect);
    entry->SetText(record.text);
    entry->SetSubText(record.subText);
    entry->SetBitmapKind1(record.kind1BitmapId, record.cellRect);
    entry->SetTextFormat(record.textFormat);
    entry->SetTextColor(record.textColor);
    entry->SetSubTextColor(record.subTextColor);
    entry->SetEnabled(record.enabled);
    entry->SetAutoToggle(record.autoToggle);
    // Adds one zero id for each cell the record counts.
    for (int i = 0; i < record.cellCount; ++i)
        entry->AddExtraId(0);
    entry->SetFont(record.font);
    entry->SetBitmap(record.firstBitmapId, record.cellRect);
    // The second picture is set for the bitmap-pair kind alone and uses the same cell as the
    // first.
    if (record.imageKind == CDescriptorControl::kImageBitmapPair)
        entry->SetSecondBitmap(record.secondBitmapId, record.cellRect);
    entry->SetHelpText(record.helpText);
    entry->SetButtonFlag(record.buttonFlag);
    entry->SetGroup(record.group);
    entry->SetCommandCode(record.commandCode);
    // Each entry is its own heap object, so pointers handed out earlier stay valid when the vector
    // grows.
    m_entries.push_back(std::move(entry));
}

// Returns null for an unknown command. The pointer isn't the caller's to delete and is valid until
// DeleteButtons.
const CDescriptorControl* CButtonPool::FindButton(UINT commandId) const {
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [commandId](const auto& entry) {
        return entry->GetCommandId() == commandId;
    });
    return found != m_entries.end() ? found->get() : nullptr;
}

// Casting const away is allowed here because AddButton creates the entries as non-const objects;
// it spares a second copy of the search.
CDescriptorControl* CButtonPool::FindEntry(UINT commandId) {
    return const_cast<CDescriptorControl*>(std::as_const(*this).FindButton(commandId));
}

std::optional<SButtonRecord> CButtonPool::GetRecordById(UINT commandId) const {
    if (const CDescriptorControl* entry = FindButton(commandId))
        return entry->MakePoolEntry();
    return std::nullopt;
}

// The pointers follow the pool's order and become invalid with DeleteButtons. Group 4, for
// example, yields 35129 from the catalogue and then 35123 from the panel rows; kAllGroups yields
// everything.
std::vector<const CDescriptorControl*> CButtonPool::GetGroup(int group) const {
    std::vector<const CDescriptorControl*> entries;
    for (const auto& entry : m_entries)
        if (group == kAllGroups || entry->GetGroup() == group)
            entries.push_back(entry.get());
    return entries;
}

CLButton* CButtonPool::CreateButtonWindow(UINT commandId, QWidget* parent, POINT at) {
    CDescriptorControl* entry = FindEntry(commandId);
    if (entry == nullptr)
        return nullptr;
    const RECT rect = entry->GetRect();
    // Moves the entry to the point and keeps its size: {10, 10, 58, 58} at {100, 20} becomes {100,
    // 20, 148, 68}. The entry keeps the new position even if creating the window fails.
    entry->SetRect({at.x, at.y, at.x + rect.right - rect.left, at.y + rect.bottom - rect.top});
    if (!entry->CreateButtonAtPosition(parent))
        return nullptr;
    entry->UpdateButton();
    // The entry goes on holding this window, which is how GetButtonPoint and DeleteButtons reach
    // it later.
    CLButton* button = entry->GetButtonWindow();
    // The pool's buttons are only ever dragged from: a press starts the drag, the release ends it.
    button->SetDragMode(true);
    return button;
}

// An unknown command and a button without a window both give {0, 0}, which a caller can't tell
// from a real point there.
POINT CButtonPool::GetButtonPoint(UINT commandId) {
    CDescriptorControl* entry = FindEntry(commandId);
    if (entry == nullptr || entry->GetButtonWindow() == nullptr)
        return {0, 0};
    return entry->GetButtonWindow()->GetDropPoint();
}

// The windows are deleted through their entries, so this has to happen before the entries are
// cleared. Afterwards the pool is empty and Build can fill it again.
void CButtonPool::DeleteButtons() {
    for (auto& entry : m_entries)
        entry->DeleteWindow();
    m_entries.clear();
}
