#include "visualiser/VisualiserRenderSize.h"

#include <algorithm>
#include <cmath>
#include <cstring>

VisualiserRenderSize VisualiserRenderSize::choose(int shownWidth, int shownHeight,
                                                  bool softwareRenderer) noexcept
{
    VisualiserRenderSize size;
    if (shownWidth < 1 || shownHeight < 1)
        return size;
    size.width = shownWidth;
    size.height = shownHeight;
    const double area = (double) shownWidth * (double) shownHeight;
    if (!softwareRenderer || area <= (double) softwarePixelBudget)
        return size;

    // Both sides shrink alike, so the picture keeps its proportions.
    const double factor = std::sqrt((double) softwarePixelBudget / area);
    // The small allowance keeps a side that comes out whole from being rounded down a pixel.
    size.width = std::clamp((int) std::floor(shownWidth * factor + 1.0e-6), 1, shownWidth);
    size.height = std::clamp((int) std::floor(shownHeight * factor + 1.0e-6), 1, shownHeight);
    while ((long long) size.width * size.height > softwarePixelBudget)
        (size.width >= size.height ? size.width : size.height) -= 1;
    return size;
}

double VisualiserRenderSize::frameIntervalMs(double frameCostMs) noexcept
{
    // A cost the clock could not tell (not a number, infinite or below zero) holds nothing back.
    if (!(frameCostMs > 0.0) || !std::isfinite(frameCostMs))
        return 0.0;
    return frameCostMs / maxCoreShare;
}

bool VisualiserRenderSize::isSoftwareRenderer(const char* rendererName) noexcept
{
    if (rendererName == nullptr)
        return true; // nothing known: draw as cheaply as a software renderer would need
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "lavapipe"})
        if (std::strstr(rendererName, name) != nullptr)
            return true;
    return false;
}
