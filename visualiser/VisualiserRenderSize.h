#pragma once

/** The size the visualiser's picture is drawn at, for a picture shown at a given size. Frames come
    at the analysis's tick (33 ms) or slower, when one takes longer to draw.

    A graphics processor draws the picture at the size it is shown. A
    software renderer pays for every pixel of every frame on the processor the audio needs too: at full
    screen it took every core and made the audio late. There the picture is drawn at most
    `softwarePixelBudget` pixels large, in the shown picture's proportions, and scaled up when it is
    shown, on one thread of the renderer's, so that it never takes more than about one core.
*/
struct VisualiserRenderSize
{
    int width = 0, height = 0;

    /** The largest picture a software renderer draws, in pixels (416 x 234 at 16:9). */
    static constexpr int softwarePixelBudget = 416 * 234;

    /** The size for a picture shown at shownWidth x shownHeight device pixels. Never larger
        than the shown picture; an empty one stays empty. */
    static VisualiserRenderSize choose(int shownWidth, int shownHeight, bool softwareRenderer) noexcept;

    /** True for the renderer names (GL_RENDERER) of the renderers that draw on the processor. */
    static bool isSoftwareRenderer(const char* rendererName) noexcept;
};
