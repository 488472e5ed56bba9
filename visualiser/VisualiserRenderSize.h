#pragma once

/** The size the visualiser's picture is drawn at, for a picture shown at a given size, and how soon
    after a frame the next may follow. Frames are asked for at the analysis's tick (33 ms).

    A graphics processor draws the picture at the size it is shown. A software renderer pays for
    every pixel of every frame on the processor the audio needs too: at full screen it took every core
    and made the audio late. There the picture is drawn at most `softwarePixelBudget` pixels large, in
    the shown picture's proportions, on one thread of the renderer's, and scaled up to the shown size
    before it is painted. A frame that takes long to draw holds the next one back, so that the drawing
    takes at most `maxCoreShare` of one core and the painting of the frames the rest of it.
*/
struct VisualiserRenderSize
{
    int width = 0, height = 0;

    /** The largest picture a software renderer draws, in pixels (416 x 234 at 16:9). */
    static constexpr int softwarePixelBudget = 416 * 234;
    /** The share of one core the drawing of frames may take. */
    static constexpr double maxCoreShare = 0.6;

    /** The size for a picture shown at shownWidth x shownHeight device pixels. Never larger
        than the shown picture; an empty one stays empty. */
    static VisualiserRenderSize choose(int shownWidth, int shownHeight, bool softwareRenderer) noexcept;

    /** The least time from the start of a frame that took frameCostMs of processor time to draw to
        the start of the next, in milliseconds. */
    static double frameIntervalMs(double frameCostMs) noexcept;

    /** True for the renderer names (GL_RENDERER) of the renderers that draw on the processor. */
    static bool isSoftwareRenderer(const char* rendererName) noexcept;
};
