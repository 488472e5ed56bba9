#include "meters/ui/MeterStripHistoryPicture.h"

#include <algorithm>

namespace MeterStripUi
{
namespace
{
/** The positions, in 256ths of a source pixel, at which the framework's stretch samples the pixels of
    one span of `count` pixels: whole steps spread evenly from `from` to `to`, half a pixel back. */
void spanPositions(int from, int to, int count, std::vector<int>& out)
{
    out.resize((size_t) count);
    const int distance = to - from;
    int step = distance / count, extra = distance % count;
    if (extra <= 0)
    {
        extra += count;
        --step;
    }
    int error = extra - count;
    int n = from - 128;
    for (auto& position : out)
    {
        position = n;
        error += extra;
        n += step;
        if (error > 0)
        {
            error -= count;
            ++n;
        }
    }
}
/** One line of the area from two widened rows. Unless told that the line's bytes overlap neither
    row, and given runs of a fixed length, the compiler weighs one value at a time instead of many. */
void blendRows(const std::uint16_t* __restrict upper, const std::uint16_t* __restrict lower, unsigned down,
               juce::uint8* __restrict line, int count) noexcept
{
    const unsigned up = 256 - down;
    constexpr int run = 16;
    int i = 0;
    for (; i + run <= count; i += run)
        for (int j = 0; j < run; ++j)
            line[i + j] = (juce::uint8)((up * upper[i + j] + down * lower[i + j] + 32768u) >> 16);
    for (; i < count; ++i)
        line[i] = (juce::uint8)((up * upper[i] + down * lower[i] + 32768u) >> 16);
}
} // namespace

void HistoryPicture::map(const juce::Image& history, juce::Rectangle<int> area, juce::Point<int> origin)
{
    const int w = area.getWidth(), h = area.getHeight();
    const int lastColumn = history.getWidth() - 1, lastRow = history.getHeight() - 1;
    // The transform the framework's stretch inverts: the picture onto the area, moved to where the
    // component lies in the pixels drawn into.
    const auto inverse = juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit)
                             .getTransformToFit(history.getBounds().toFloat(), area.toFloat())
                             .translated(origin)
                             .inverted();
    const int left = area.getX() + origin.x;
    // A span's ends are its first pixel's centre and one pixel past its last, taken back into the
    // picture; each line's first sample gives that line's row.
    auto sampled = [&](int x, int y, int count, int& fromX, int& toX)
    {
        float x1 = (float) x + 0.5f, y1 = (float) y + 0.5f;
        float x2 = x1 + (float) count, y2 = y1;
        inverse.transformPoints(x1, y1, x2, y2);
        fromX = (int) (x1 * 256.0f);
        toX = (int) (x2 * 256.0f);
        return (int) (y1 * 256.0f) - 128;
    };

    // The framework draws a line's first pixel on its own and the rest of the line as one run, each
    // with sample positions of its own.
    std::vector<int> positions;
    int fromX = 0, toX = 0;
    const int y0 = area.getY() + origin.y;
    (void) sampled(left, y0, 1, fromX, toX);
    std::vector<int> firstPixel;
    spanPositions(fromX, toX, 1, firstPixel);
    if (w > 1)
    {
        (void) sampled(left + 1, y0, w - 1, fromX, toX);
        spanPositions(fromX, toX, w - 1, positions);
    }
    positions.insert(positions.begin(), firstPixel[0]);
    const int stride = 3;
    leftOffset.resize((size_t) w);
    rightOffset.resize((size_t) w);
    columnWeight.resize((size_t) w);
    for (int x = 0; x < w; ++x)
    {
        const int at = positions[(size_t) x], column = at >> 8;
        // Inside, two neighbours are weighed; at and past the edges the edge pixel stands alone.
        const bool inside = column >= 0 && column < lastColumn;
        const int first = inside ? column : std::clamp(column, 0, lastColumn);
        leftOffset[(size_t) x] = first * stride;
        rightOffset[(size_t) x] = (inside ? column + 1 : first) * stride;
        columnWeight[(size_t) x] = (std::uint16_t)(inside ? at & 255 : 0);
    }
    upperRow.resize((size_t) h);
    lowerRow.resize((size_t) h);
    lineWeight.resize((size_t) h);
    for (int y = 0; y < h; ++y)
    {
        const int at = sampled(left, y0 + y, 1, fromX, toX), row = at >> 8;
        const bool inside = row >= 0 && row < lastRow;
        const int first = inside ? row : std::clamp(row, 0, lastRow);
        upperRow[(size_t) y] = first;
        lowerRow[(size_t) y] = inside ? row + 1 : first;
        lineWeight[(size_t) y] = (std::uint16_t)(inside ? at & 255 : 0);
    }
    rowValues = 3 * w;
    rows.assign((size_t) rowValues * (size_t) history.getHeight(), 0);
    mappedArea = area;
    mappedOrigin = origin;
    mappedWidth = history.getWidth();
    mappedHeight = history.getHeight();
    picture = juce::Image(juce::Image::RGB, w, h, false);
}

void HistoryPicture::widenRow(const juce::Image::BitmapData& source, int row, std::uint16_t* out) const
{
    const auto* line = source.getLinePointer(row);
    const int w = mappedArea.getWidth();
    for (int x = 0; x < w; ++x)
    {
        const auto* a = line + leftOffset[(size_t) x];
        const auto* b = line + rightOffset[(size_t) x];
        const unsigned right = columnWeight[(size_t) x], leftWeight = 256 - right;
        for (int c = 0; c < 3; ++c)
            out[3 * x + c] = (std::uint16_t)(leftWeight * a[c] + right * b[c]);
    }
}

std::uint16_t* HistoryPicture::slot(int row) noexcept
{
    return rows.data() + (size_t) ((top + row) % mappedHeight) * (size_t) rowValues;
}

void HistoryPicture::scrolled(const juce::Image& history)
{
    pictureReady = false;
    if (!rowsReady || history.getWidth() != mappedWidth || history.getHeight() != mappedHeight)
    {
        rowsReady = false;
        return;
    }
    top = (top + mappedHeight - 1) % mappedHeight;
    const juce::Image::BitmapData source(history, juce::Image::BitmapData::readOnly);
    widenRow(source, 0, slot(0));
}

void HistoryPicture::draw(juce::Graphics& g, const juce::Image& history, juce::Rectangle<float> area,
                          juce::Point<int> origin)
{
    fromRows = false;
    const auto whole = area.toNearestInt();
    if (whole.isEmpty() || whole.toFloat() != area || !history.isValid() ||
        history.getFormat() != juce::Image::RGB ||
        g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || !g.getClipBounds().contains(whole))
    {
        g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
        g.drawImage(history, area, juce::RectanglePlacement::stretchToFit);
        return;
    }
    if (whole != mappedArea || origin != mappedOrigin || history.getWidth() != mappedWidth ||
        history.getHeight() != mappedHeight)
    {
        map(history, whole, origin);
        rowsReady = false;
    }
    if (!rowsReady)
    {
        const juce::Image::BitmapData source(history, juce::Image::BitmapData::readOnly);
        top = 0;
        for (int row = 0; row < mappedHeight; ++row)
            widenRow(source, row, slot(row));
        rowsReady = true;
        pictureReady = false;
    }
    if (!pictureReady)
    {
        const juce::Image::BitmapData out(picture, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < whole.getHeight(); ++y)
        {
            // The framework rounds the four weighed pixels' sum once; the widened rows are exact
            // sums, so weighing two of them and rounding once gives its bytes for the same samples.
            blendRows(slot(upperRow[(size_t) y]), slot(lowerRow[(size_t) y]), lineWeight[(size_t) y],
                      out.getLinePointer(y), rowValues);
        }
        pictureReady = true;
    }
    g.drawImageAt(picture, whole.getX(), whole.getY());
    fromRows = true;
}
} // namespace MeterStripUi
