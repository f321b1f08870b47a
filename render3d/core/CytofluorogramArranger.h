#pragma once
// The layout and drawing of the 2-D cytofluorograms of a pane: one square tile for one or two
// channels, three tiles meeting at one corner for three, each with the histogram strips, colour bars,
// axes and label space of its axes placed on the side where the other axis starts.

#include "platform/wintypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CDC;
class CNDImageCollection;
class CNDLookUpTable;
class CNDMultiDimImage;

// Which channels a tile shows: 0 along x, 1 along y, 2 the remaining one; flag 0 says x runs leftwards
// on the device, flag 1 that y runs upwards.
struct CCytofluorogramChannels {
    std::array<int32_t, 10> channels{};
    std::array<bool, 10> flags{};
};

class CCytofluorogramArranger {
public:
    static constexpr uint32_t kImages = 1;
    static constexpr uint32_t kAxes = 2;
    static constexpr uint32_t kColourBars = 4;
    static constexpr uint32_t kHistograms = 8;
    static constexpr uint32_t kMaskedHistograms = 16;

    struct SAxis {
        bool centredTicks = false;
        bool labelsShown = false;
        bool firstTickLabelled = false;
        POINT labelDirection{0, 0};
        RECT labelBounds{0, 0, 0, 0};
    };
    // Index 0 of each pair belongs to the x axis, 1 to the y axis.
    struct CTile {
        RECT imageRect{0, 0, 0, 0};
        std::array<RECT, 2> colourBarRects{};
        std::array<RECT, 2> axisRects{};
        std::array<RECT, 2> histogramRects{};
        std::array<SAxis, 2> axes{};
    };

    virtual ~CCytofluorogramArranger() = default;

    // The largest square centred in the rectangle.
    static RECT CentredSquare(const RECT& rect);

    int32_t GetTileCount() const { return m_channelCount == 3 ? 3 : 1; }
    // Fills the record for the tile; a channel count or tile outside the known ones leaves it as it was.
    CCytofluorogramChannels& GetTileChannels(int32_t tile, CCytofluorogramChannels& record) const;
    // std::invalid_argument outside the laid-out tiles.
    RECT GetImageRect(int32_t tile) const { return Tile(tile).imageRect; }
    RECT GetColorBarRect(int32_t tile, int32_t axis) const {
        return Tile(tile).colourBarRects.at(std::size_t(axis));
    }
    RECT GetAxisRect(int32_t tile, int32_t axis) const { return Tile(tile).axisRects.at(std::size_t(axis)); }
    RECT GetHistogramRect(int32_t tile, int32_t axis) const {
        return Tile(tile).histogramRects.at(std::size_t(axis));
    }
    const SAxis& GetAxis(int32_t tile, int32_t axis) const { return Tile(tile).axes.at(std::size_t(axis)); }

    // Rebuilds the tiles from the rectangles, the visible elements and the channel count.
    void Layout();
    // Lays the tiles of that many channels out in the centred square of a pane's inner rectangle.
    void LayoutInPane(const RECT& inner, int32_t channels, uint32_t visibleElements);
    // Draws every laid-out tile with what the collections hold.
    void Draw(CDC& dc);

    // A strip along one side of the base: axis 0 above it (below with flag 1), axis 1 left of it (right
    // with flag 0), that thick and that far away.
    static RECT GetSideRect(const RECT& base, int32_t axis, const CCytofluorogramChannels& record,
                            int32_t thickness, int32_t offset);

    // The whole pane, from which the label bounds are measured.
    RECT m_paneRect{0, 0, 100, 100};
    RECT m_layoutSquare{0, 0, 100, 100};
    uint32_t m_visibleElements = 0xFFFFFF;
    // Borrowed: tile i's image, channel c's look-up table and histogram (thousandths of the strip depth).
    CNDImageCollection* m_images = nullptr;
    CNDImageCollection* m_luts = nullptr;
    CNDImageCollection* m_histograms = nullptr;
    int32_t m_channelCount = -1;

private:
    const CTile& Tile(int32_t tile) const;
    int32_t AxisCount() const { return m_channelCount == 1 ? 1 : 2; }
    bool Shows(uint32_t elements) const { return (m_visibleElements & elements) != 0; }

    static void DrawImage(CDC& dc, CNDMultiDimImage& image, const RECT& destination);
    static void DrawColorBar(CDC& dc, const CNDLookUpTable& table, const RECT& rect, bool reversed);
    void DrawAxis(CDC& dc, const RECT& rect, uint32_t length, bool reversed, const SAxis& axis) const;
    static void DrawHistogram(CDC& dc, const RECT& rect, int32_t axis, const CCytofluorogramChannels& record,
                              CNDMultiDimImage& histogram);

    std::vector<CTile> m_tiles;
};
