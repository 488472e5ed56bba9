#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

namespace MeterStripUi
{
/** A history picture (an RGB image whose rows scroll down one at a time, newest on top) drawn stretched
    to fill an area with the very pixels the framework's medium-quality stretch of the whole picture
    gives when the area is drawn whole (the framework places its samples along the runs it cuts each
    line into: the first pixel alone, then the rest).
    That stretch weighs four source pixels for every pixel of the area on every paint; here each source
    row is widened to the area's width once, when it arrives, and a paint only blends two widened rows
    per line. The widened rows are kept in a ring that turns with the picture's scroll, so the owner
    reports every scroll and changes the picture in no other way while it draws through this.
    Thread: message
*/
class HistoryPicture
{
public:
    /** The picture moved down one row and has a new top row. */
    void scrolled(const juce::Image& history);

    /** Draws the history stretched to fill the area exactly. `origin` is where the component's own
        (0, 0) lies in the pixels the graphics draws into; the framework's stretch places its samples
        by the pixels' whole-window positions, and so does this. Any other case (a scaled context, an
        area off whole pixels or not wholly inside the clip, a picture not RGB) goes through the
        framework's stretch, whose runs then start and end where the clip cuts them. */
    void draw(juce::Graphics& g, const juce::Image& history, juce::Rectangle<float> area,
              juce::Point<int> origin);

    /** Whether the last draw took the kept rows (not the framework's stretch). */
    bool drewFromRows() const noexcept { return fromRows; }

private:
    /** Where every column and line of the area samples the picture, as the framework's stretch does. */
    void map(const juce::Image& history, juce::Rectangle<int> area, juce::Point<int> origin);
    void widenRow(const juce::Image::BitmapData& source, int row, std::uint16_t* out) const;
    std::uint16_t* slot(int row) noexcept;

    // Per column of the area: the byte offsets of the two source pixels and the right one's weight.
    std::vector<int> leftOffset, rightOffset;
    std::vector<std::uint16_t> columnWeight;
    // Per line of the area: the two source rows and the lower one's weight.
    std::vector<int> upperRow, lowerRow;
    std::vector<std::uint16_t> lineWeight;

    // Each source row widened, three weighted channel sums per column (in the picture's byte order);
    // ring slot (top + r) holds source row r.
    std::vector<std::uint16_t> rows;
    int top = 0;
    int rowValues = 0;
    bool rowsReady = false;

    juce::Rectangle<int> mappedArea;
    juce::Point<int> mappedOrigin;
    int mappedWidth = 0, mappedHeight = 0;

    // The area as last drawn, and whether the rows moved since.
    juce::Image picture;
    bool pictureReady = false;
    bool fromRows = false;
};
} // namespace MeterStripUi
