#pragma once
// What a viewer pane hands its N-dimensional viewer tool: the data to draw (attachments of an image and
// its table, or of a collection and its tables), a stack of levels for descending into a collection's
// members, the drawing options every tool reads, and the four tools, one of them current.

#include "platform/wintypes.h"

#include <array>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

class CDC;
class CNDAImage;
class CNDImageCollection;
class CNDMultiDimImage;
class CNDVToolBase;

class CNDVToolAttachment {
public:
    virtual ~CNDVToolAttachment() = default;
};

// Data to draw.
class CNDVToolAttachmentData : public CNDVToolAttachment {};

// An attachment that changes how data is drawn instead of supplying it.
class CNDVToolAttachmentModifier : public CNDVToolAttachment {};

// One image and its table, neither owned; each reads as null once its object has died.
class CNDVToolAttachmentDataImage : public CNDVToolAttachmentData {
public:
    CNDVToolAttachmentDataImage(CNDMultiDimImage* image, CNDAImage* lut);
    ~CNDVToolAttachmentDataImage() override;

    CNDMultiDimImage* GetImage();
    CNDAImage* GetLUT();
    // Both validated, and each valid one locked against changes for one drawing.
    std::pair<CNDMultiDimImage*, CNDAImage*> GetValidPair();
    // Unlocks what GetValidPair locked: the table, then the image.
    void ReleasePair();

private:
    CNDMultiDimImage* m_image;
    CNDAImage* m_lut;
    std::vector<CNDMultiDimImage*> m_locked;
};

// A collection of images with a table image or a parallel collection of tables; the sub-attachment
// (owned) is that of the member currently descended into.
class CNDVToolAttachmentDataCollection : public CNDVToolAttachmentData {
public:
    CNDVToolAttachmentDataCollection(CNDImageCollection* collection, CNDAImage* tables);

    CNDImageCollection* GetCollection() const { return m_collection; }
    CNDVToolAttachment* GetSubAttachment() const { return m_subAttachment.get(); }
    // The attachment of member i, held as the sub-attachment. An index outside the collection raises
    // std::invalid_argument; a member that is neither an image nor a collection the internal error.
    CNDVToolAttachment* CreateSubAttachment(int32_t index);
    void ReleaseSubAttachment() { m_subAttachment.reset(); }

private:
    CNDImageCollection* m_collection;
    CNDAImage* m_tables;
    std::unique_ptr<CNDVToolAttachment> m_subAttachment;
};

// Attachment pointers, not owned.
class CNDVToolContextGeneric {
public:
    void Append(CNDVToolAttachment* attachment) { m_entries.push_back(attachment); }
    int32_t GetSize() const { return int32_t(m_entries.size()); }
    // Raises std::invalid_argument outside the list.
    CNDVToolAttachment* GetAt(int32_t index) const;
    // Empties the list and frees its storage.
    void RemoveAll() { std::vector<CNDVToolAttachment*>().swap(m_entries); }
    // The first attachment of exactly that type, or null.
    CNDVToolAttachment* FindByType(const std::type_info& type) const;
    // The list itself when it holds at least one attachment and every one is of that kind, else null.
    const CNDVToolContextGeneric* IsAllImages() const;
    const CNDVToolContextGeneric* IsAllCollections() const;

private:
    template <typename Kind> const CNDVToolContextGeneric* IsAll() const;

    std::vector<CNDVToolAttachment*> m_entries;
};

class CNDVToolContextData : public CNDVToolContextGeneric {};

class CNDVToolContext : public CNDVToolAttachment {
public:
    static constexpr int32_t kLevelCount = 16;
    static constexpr uint32_t kOverlayGrid = 2;
    static constexpr uint32_t kOverlayLabel = 4;

    CNDVToolContext();
    ~CNDVToolContext() override;
    CNDVToolContext(const CNDVToolContext&) = delete;
    CNDVToolContext& operator=(const CNDVToolContext&) = delete;

    // Pops every level above the top, empties the modifiers and the top level, clears the label.
    bool Reset();
    // Data attachments join the current level, modifiers the modifier list; others are ignored.
    void AddAttachment(CNDVToolAttachment* attachment);
    // A new level holding the attachment; at the deepest level std::invalid_argument.
    void PushLevel(CNDVToolAttachment* attachment, const RECT& rect);
    // Empties the current level and goes up; an expanded level above drops its sub-attachment.
    void PopLevel();
    // Descends into member i when every attachment of the current level is a collection.
    void DescendIntoCollection(int32_t index, const RECT& rect);

    int32_t GetDepth() const { return m_depth; }
    void IncrementDepth();
    const RECT& GetLevelRect() const { return m_levelRects[size_t(m_depth)]; }
    void SetLevelRect(const RECT& rect) { m_levelRects[size_t(m_depth)] = rect; }
    CNDVToolContextData& GetLevelAttachments() { return m_levels[size_t(m_depth)]; }
    CNDVToolContextGeneric& GetModifiers() { return m_modifiers; }

    // 0 the one-dimensional, 1 the two-dimensional, 2 the 2.5-dimensional tool; others keep the tool.
    void SelectTool(int32_t index);
    CNDVToolBase* GetCurrentTool() const { return m_currentTool; }
    // The current tool when it accepts the count, else the two- or one-dimensional tool that does.
    CNDVToolBase* FindToolForDimensionCount(int32_t count) const;
    CNDVToolBase* Get3DTool() const { return m_tool3D.get(); }

    void SetStretchToFill(bool stretch) { m_stretchToFill = stretch; }
    bool GetStretchToFill() const { return m_stretchToFill; }
    COLORREF GetBackgroundColor(const CDC& dc) const;

    COLORREF m_screenBackground = 0;
    COLORREF m_printBackground = 0;
    COLORREF m_foreground = 0xFFFFFF;
    // The viewer's current pane when the data was handed over; -1 for none.
    int32_t m_paneIndex = -1;
    // 1 for the single and the four-fold views, 2 for the double view; 0 until a viewer says.
    int32_t m_viewMode = 0;
    bool m_orthoMode = false;
    uint32_t m_overlayFlags = 0;
    std::wstring m_label;
    // x of the limit marker in image pixels.
    int32_t m_limitPosition = 0;
    // Kept for the owner; nothing here reads it.
    std::array<int32_t, 4> m_reserved{-1, -1, -1, -1};

private:
    int32_t m_depth = 0;
    std::array<RECT, kLevelCount> m_levelRects{};
    std::array<CNDVToolContextData, kLevelCount> m_levels;
    CNDVToolContextGeneric m_modifiers;
    CNDVToolBase* m_currentTool = nullptr;
    std::unique_ptr<CNDVToolBase> m_tool3D;
    std::unique_ptr<CNDVToolBase> m_tool25D;
    std::unique_ptr<CNDVToolBase> m_tool2D;
    std::unique_ptr<CNDVToolBase> m_tool1D;
    std::array<bool, kLevelCount> m_expanded{};
    bool m_stretchToFill = false;
};
