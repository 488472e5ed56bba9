/*
 * Shows the surfaces of the other computer and sends mouse and key input back through actions.
 * paint pulls a frame, keeps its layout in view and caches an image for each surface; the input
 * handlers work on that kept layout, so they answer for the frame pulled last. placement supplies
 * the offset and scale both for drawing and for turning canvas points back into layout points. A
 * press settles whether the gesture pans, belongs to a title bar or goes to a surface, and the
 * drag and release that follow keep to that choice.
 */
#include "remotehelp/SupportCanvas.h"

#include "app/Theme.h"
#include "remotehelp/HelpInput.h"
#include "remotehelp/HelpUi.h"

#include <cstring>

namespace
{
// The bounds leave out the title bars, which lie above the surfaces; points on those are found by
// titleHit, which callers ask first.
VeyraHelp::SurfaceLayout layoutOf(const VeyraSupport::Picture& view)
{
    VeyraHelp::SurfaceLayout layout;
    layout.originX = view.originX;
    layout.originY = view.originY;
    for (const auto& s : view.surfaces)
        layout.surfaces.push_back({s.id, s.z, {s.x, s.y, s.width, s.height}});
    return layout;
}
} // namespace

VeyraSupport::Canvas::Canvas(Actions& a) : actions(a)
{
    // paint fills the whole canvas before anything else, as an opaque component must.
    setOpaque(true);
    setWantsKeyboardFocus(true);
}

VeyraSupport::Canvas::Placement VeyraSupport::Canvas::placement() const
{
    Placement p;
    const float W = (float) getWidth(), H = (float) getHeight();
    const float w = (float) view.width, h = (float) view.height;
    if (w <= 0.0f || h <= 0.0f || W <= 0.0f || H <= 0.0f)
        return p;
    if (oneToOne)
    {
        // Pan counts from the centred position: a picture 1000 wide in a canvas of 800 starts at
        // -100 with no pan.
        p.offsetX = (W - w) / 2.0f + panX;
        p.offsetY = (H - h) / 2.0f + panY;
        return p;
    }
    // The smaller ratio lets the whole picture fit. A 1000 by 500 picture in an 800 by 600 canvas
    // gets scale 0.8 and offsets 0 and 100.
    p.scale = juce::jmin(W / w, H / h);
    p.offsetX = (W - w * p.scale) / 2.0f;
    p.offsetY = (H - h * p.scale) / 2.0f;
    return p;
}

void VeyraSupport::Canvas::paint(juce::Graphics& g)
{
    g.fillAll(Theme::topbarBg);
    bool drawn = false;
    // The callback writes to locals of paint, so it has to run before pullFrame returns. If it
    // does not run, or no surface has pixels, drawn stays false and the waiting text appears.
    actions.pullFrame(
        [&](const Picture& v)
        {
            // placement reads view, so the copy has to come before it. The kept copy drops the
            // pixel pointers because they are read only within this callback, from v.
            view = v;
            for (auto& s : view.surfaces)
                s.pixels = nullptr;
            const auto p = placement();
            auto toCanvasX = [&](float x) { return (x - (float) v.originX) * p.scale + p.offsetX; };
            auto toCanvasY = [&](float y) { return (y - (float) v.originY) * p.scale + p.offsetY; };

            // Surfaces are painted in list order, later over earlier, while the hit tests go by z;
            // picture and hits agree when the list runs from back to front.
            for (const auto& s : v.surfaces)
            {
                if (s.pixels == nullptr || s.width <= 0 || s.height <= 0)
                    continue;
                auto& cached = images[s.id];
                // s.extra acts as the picture's serial number: while it and the size stay the
                // same, a repaint uses the cached image without copying pixels.
                if (cached.serial != s.extra || !cached.image.isValid() ||
                    cached.image.getWidth() != s.width || cached.image.getHeight() != s.height)
                {
                    cached.serial = s.extra;
                    // A new picture of the same size goes into the image already made: a fresh one would
                    // cost the pages of a whole window again on every picture.
                    if (!cached.image.isValid() || cached.image.getWidth() != s.width ||
                        cached.image.getHeight() != s.height)
                        cached.image = juce::Image(juce::Image::ARGB, s.width, s.height, false);
                    const juce::Image::BitmapData data(cached.image, juce::Image::BitmapData::writeOnly);
                    // Without a stride the rows are taken as packed at four bytes a pixel, so 300
                    // pixels make 1200 bytes. Rows are copied singly because the image's own line
                    // length may differ.
                    const int stride = s.stride > 0 ? s.stride : s.width * 4;
                    for (int row = 0; row < s.height; ++row)
                        std::memcpy(data.getLinePointer(row),
                                    static_cast<const uint8_t*>(s.pixels) + (size_t) row * (size_t) stride,
                                    (size_t) s.width * 4);
                }
                // drawImage takes its opacity from the current fill, which the title bar of the
                // previous surface may have changed.
                g.setOpacity(1.0f);
                const juce::Rectangle<float> area(toCanvasX((float) s.x), toCanvasY((float) s.y),
                                                  (float) s.width * p.scale, (float) s.height * p.scale);
                g.drawImage(cached.image, area, juce::RectanglePlacement::stretchToFit);
                drawn = true;

                if (!s.titled)
                    continue;
                // The bar sits above the surface, outside its picture, and scales with it.
                const juce::Rectangle<float> bar(area.getX(), toCanvasY((float) (s.y - titleHeight)),
                                                 area.getWidth(), (float) titleHeight * p.scale);
                g.setColour(Theme::bodyBg);
                g.fillRect(bar);
                g.setColour(Theme::sectionBorder);
                g.drawRect(bar, 1.0f);
                auto inner = bar.withTrimmedLeft(8.0f * p.scale)
                                 .withWidth(juce::jmax(0.0f, bar.getWidth() - 16.0f * p.scale));
                if (s.mayClose)
                {
                    // Cutting the box out of inner keeps a long title from running under the
                    // cross.
                    const auto box = inner.removeFromRight(juce::jmin(inner.getWidth(), 28.0f * p.scale));
                    const auto c = box.getCentre();
                    const float half = 5.0f * p.scale;
                    const float thick = juce::jmax(2.0f * p.scale, 1.0f);
                    g.setColour(Theme::muteRed);
                    g.drawLine(c.x - half, c.y - half, c.x + half, c.y + half, thick);
                    g.drawLine(c.x - half, c.y + half, c.x + half, c.y - half, thick);
                }
                g.setColour(Theme::textBright);
                g.setFont(juce::Font(juce::jmax(9.0f, 14.0f * p.scale)));
                g.drawText(s.title, inner, juce::Justification::centredLeft, true);
            }

            if (showPointer && v.pointerInside && !v.dimmed)
                for (const auto& s : v.surfaces)
                    if (s.id == 0)
                    {
                        // The pointer arrives as fractions of surface 0: 0.5 across a surface 800
                        // wide at x 100 is layout x 500. The ring keeps its size at every scale.
                        const float cx = toCanvasX((float) s.width * v.pointerX + (float) s.x);
                        const float cy = toCanvasY((float) s.height * v.pointerY + (float) s.y);
                        g.setColour(Theme::soloYellow);
                        g.drawEllipse(cx - 7.0f, cy - 7.0f, 14.0f, 14.0f, 2.0f);
                        break;
                    }
        });
    if (!drawn)
    {
        g.setColour(Theme::textDim);
        g.setFont(juce::Font(14.0f));
        g.drawText("Waiting for the other computer", getLocalBounds(), juce::Justification::centred, true);
    }
    else if (view.dimmed)
        g.fillAll(juce::Colours::black.withAlpha((juce::uint8) 128));
}

VeyraSupport::Canvas::TitleHit VeyraSupport::Canvas::titleHit(juce::Point<float> point) const
{
    const auto p = placement();
    // This is the inverse of the mapping in paint, back to layout pixels.
    const float qx = (point.x - p.offsetX) / p.scale + (float) view.originX;
    const float qy = (point.y - p.offsetY) / p.scale + (float) view.originY;
    const Surface* best = nullptr;
    bool bestInBand = false;
    for (const auto& s : view.surfaces)
    {
        if (!(qx >= (float) s.x && qx < (float) (s.x + s.width)))
            continue;
        const bool body = qy >= (float) s.y && qy < (float) (s.y + s.height);
        const bool band = s.titled && qy >= (float) (s.y - titleHeight) && qy < (float) s.y;
        if (!body && !band)
            continue;
        // Bodies and title bands compete by z together, so a body in front hides a title bar
        // behind it.
        if (best == nullptr || s.z >= best->z)
        {
            best = &s;
            bestInBand = band && !body;
        }
    }
    TitleHit hit;
    if (best == nullptr || !bestInBand)
        return hit;
    hit.id = best->id;
    // The close area is measured in layout pixels at the right end of the bar, so it shrinks and
    // grows with the picture.
    hit.onClose = best->mayClose && qx >= (float) (best->x + best->width - titleHeight);
    hit.mayMove = best->mayMove;
    hit.x = best->x;
    hit.y = best->y;
    return hit;
}

bool VeyraSupport::Canvas::overTitle(juce::Point<float> point) const
{
    return titleHit(point).id >= 0;
}

VeyraHelp::InputEvent VeyraSupport::Canvas::eventFor(int kind, const juce::ModifierKeys& mods) const
{
    VeyraHelp::InputEvent e;
    e.kind = kind;
    e.shift = mods.isShiftDown();
    e.alt = mods.isAltDown();
    // The command modifier is the Ctrl key on this system.
    e.command = mods.isCommandDown();
    return e;
}

void VeyraSupport::Canvas::sendMouse(int kind, const juce::MouseEvent& e, bool withButtons)
{
    const auto p = placement();
    // While a press holds a surface, capturedSurface keeps the event on it even outside its edges;
    // at -1 the frontmost surface under the point is taken.
    const auto hit =
        VeyraHelp::surfaceAt(layoutOf(view), {p.offsetX, p.offsetY, p.scale}, e.position, capturedSurface);
    if (!hit.hit || view.dimmed)
        return;
    auto event = eventFor(kind, e.mods);
    event.surface = hit.id;
    event.x = hit.x;
    event.y = hit.y;
    if (withButtons)
    {
        event.left = e.mods.isLeftButtonDown();
        event.right = e.mods.isRightButtonDown();
        event.middle = e.mods.isMiddleButtonDown();
    }
    actions.sendInput(event);
}

void VeyraSupport::Canvas::mouseMove(const juce::MouseEvent& e)
{
    // Title bars are drawn only on this side, so moves over them are not sent.
    const auto hit = titleHit(e.position);
    if (hit.id >= 0)
    {
        setTooltip(hit.onClose ? "Close this window on their computer."
                               : "Drag to move this window on their computer.");
        return;
    }
    setTooltip({});
    sendMouse(VeyraHelp::InputKind::move, e, false);
}

void VeyraSupport::Canvas::mouseDown(const juce::MouseEvent& e)
{
    grabKeyboardFocus();
    // Only the 1:1 view pans; when the picture is fitted, a middle press goes on like any other
    // button.
    if (oneToOne && e.mods.isMiddleButtonDown())
    {
        panStartX = panX;
        panStartY = panY;
        panning = true;
        return;
    }
    const auto hit = titleHit(e.position);
    if (hit.id >= 0)
    {
        // Set for every press on a title bar, even one that closes or does nothing, so that its
        // drag and release are not sent as input to a surface. moveSurface stays -1 unless there
        // is a window to move.
        moving = true;
        moveSurface = -1;
        if (view.dimmed || !e.mods.isLeftButtonDown())
            return;
        if (hit.onClose)
            actions.closeRemoteWindow(hit.id);
        else if (hit.mayMove)
        {
            moveSurface = hit.id;
            moveStartX = hit.x;
            moveStartY = hit.y;
            // The scale is fixed for the whole drag, and the lower limit keeps the division in
            // mouseDrag from blowing up.
            moveScale = juce::jmax(placement().scale, 0.05f);
        }
        return;
    }
    const auto p = placement();
    const auto under = VeyraHelp::surfaceAt(layoutOf(view), {p.offsetX, p.offsetY, p.scale}, e.position, -1);
    // Captured before the press is sent, so the press and its drags reach the same surface.
    capturedSurface = under.hit ? under.id : -1;
    sendMouse(VeyraHelp::InputKind::press, e, true);
}

void VeyraSupport::Canvas::mouseDrag(const juce::MouseEvent& e)
{
    const auto offset = e.getOffsetFromDragStart();
    if (moving)
    {
        // The target is counted from the press position, not from the last step, so rounding does
        // not add up. At scale 0.5, a drag of 30 moves the window by 60.
        if (moveSurface >= 0 && !view.dimmed)
            actions.moveRemoteWindow(moveSurface, moveStartX + juce::roundToInt((float) offset.x / moveScale),
                                     moveStartY + juce::roundToInt((float) offset.y / moveScale));
        return;
    }
    if (panning)
    {
        panX = panStartX + (float) offset.x;
        panY = panStartY + (float) offset.y;
        repaint();
        return;
    }
    sendMouse(VeyraHelp::InputKind::move, e, true);
}

void VeyraSupport::Canvas::mouseUp(const juce::MouseEvent& e)
{
    if (moving)
    {
        moving = false;
        moveSurface = -1;
        return;
    }
    if (panning)
    {
        panning = false;
        return;
    }
    // Sent before the capture is cleared, so the surface that got the press also gets the release.
    // The buttons are left out because JUCE still reports the released one as down here.
    sendMouse(VeyraHelp::InputKind::release, e, false);
    capturedSurface = -1;
}

void VeyraSupport::Canvas::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (view.dimmed || overTitle(e.position))
        return;
    const auto p = placement();
    // The wheel ignores any capture and goes to the surface under the pointer.
    const auto hit = VeyraHelp::surfaceAt(layoutOf(view), {p.offsetX, p.offsetY, p.scale}, e.position, -1);
    if (!hit.hit)
        return;
    auto event = eventFor(VeyraHelp::InputKind::wheel, e.mods);
    event.surface = hit.id;
    event.x = hit.x;
    event.y = hit.y;
    event.wheelX = wheel.deltaX;
    event.wheelY = wheel.deltaY;
    event.smooth = wheel.isSmooth;
    event.reversed = wheel.isReversed;
    actions.sendInput(event);
}

bool VeyraSupport::Canvas::keyPressed(const juce::KeyPress& key)
{
    // Keys are consumed even when nothing is sent, so they do not travel on to parent components
    // and act on this side.
    if (view.dimmed || view.surfaces.empty())
        return true;
    auto event = eventFor(VeyraHelp::InputKind::key, key.getModifiers());
    // Outside a mouse press there is no captured surface, and keys go to surface 0.
    event.surface = capturedSurface >= 0 ? capturedSurface : 0;
    event.keyCode = VeyraHelp::namedKeyOfKeyCode(key.getKeyCode());
    // With Ctrl held the text character can be a control code, so the letter is taken from the key
    // code: Ctrl+C sends 99, the lower-case c.
    if (event.keyCode == 0)
        event.character =
            key.getModifiers().isCtrlDown()
                ? (int) juce::CharacterFunctions::toLowerCase((juce::juce_wchar) key.getKeyCode())
                : (int) key.getTextCharacter();
    if (event.keyCode != 0 || event.character != 0)
        actions.sendInput(event);
    return true;
}
