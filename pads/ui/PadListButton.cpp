/*
 * Draws one pad as a row and turns mouse, key, accessibility and file-drop input into a trigger or
 * a call to the owner's hooks. A left press on the grip starts a drag, reported as start, moves
 * and end; a press to the right of it selects and then plays. The flags moving, playing, selected
 * and awaitingKey are only read here, so whoever sets them must call refresh() to update the
 * spoken text and the picture. Painting reads the pad from the shared model each time and keeps no
 * copy.
 */
#include "pads/ui/PadListButton.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "pads/PadImport.h"
#include "pads/SamplePads.h"
#include "pads/ui/PadCell.h"
#include "setup/KeyCommands.h"

namespace
{
// Keys with a modifier are left unhandled by keyPressed, so Ctrl+Up, for instance, can still reach
// a parent component.
bool plainKey(const juce::ModifierKeys& m)
{
    return !m.isShiftDown() && !m.isCtrlDown() && !m.isCommandDown() && !m.isAltDown();
}

/** Each channel moved towards white: c becomes 255 - (255 - c) * keep. */
juce::Colour towardsWhite(juce::Colour c, float keep)
{
    // With keep 0.8 a channel of 100 becomes 255 - 0.8 * 155 = 131; keep 1 changes nothing and
    // keep 0 gives white. Alpha is passed through as it was.
    auto lift = [keep](juce::uint8 v)
    { return (juce::uint8) juce::roundToInt(255.0f - keep * (255.0f - v)); };
    return juce::Colour(lift(c.getRed()), lift(c.getGreen()), lift(c.getBlue()), c.getAlpha());
}
} // namespace

PadListButton::PadListButton(SamplePads& model, int index) : pads(model), padIndex(index)
{
    setTooltip(Lang::tr("Click to play the pad. Drag the grip at the left edge to move the pad up or down; "
                        "right-click for the pad's menu."));
    setWantsKeyboardFocus(true);
    // The row can be reached by keyboard, but a click leaves the focus where it was.
    setMouseClickGrabsKeyboardFocus(false);
    refresh();
}

PadListButton::~PadListButton() = default;

bool PadListButton::hasSample() const noexcept
{
    return pads.pad(padIndex).sample.load() != nullptr;
}

void PadListButton::play()
{
    // An empty pad is not triggered, though the callers may already have selected it through
    // onSelect.
    if (hasSample())
        pads.trigger(padIndex, 1.0f);
}

void PadListButton::refresh()
{
    // A key of 0 means that the pad has no shortcut, and the description then leaves that part
    // out.
    const auto& pad = pads.pad(padIndex);
    const auto keyText = pad.key != 0 ? KeyCommands::keyPressText(juce::KeyPress(pad.key)) : juce::String();
    auto title = Lang::tr("Pad ") + SamplePads::padLabel(padIndex);
    title << (hasSample() ? ", " + pad.name : Lang::tr(", empty"));
    juce::String description;
    if (keyText.isNotEmpty())
        description << Lang::tr("Key ") << keyText << ". ";
    if (playing)
        description << Lang::tr("Playing. ");
    if (selected)
        description << Lang::tr("Selected for recording. ");
    description << (hasSample() ? Lang::tr("Press to play, right-click for the menu.")
                                : Lang::tr("Drop a sample file here, or right-click to load one."));
    // The texts are written only if one of them changed, but the repaint below runs regardless: a
    // new pad colour, for example, alters the picture and not the words.
    if (title != getTitle() || description != getDescription())
    {
        setTitle(title);
        setDescription(description);
    }
    repaint();
}

void PadListButton::mouseEnter(const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void PadListButton::mouseExit(const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void PadListButton::mouseDown(const juce::MouseEvent& e)
{
    // A right press ends here: it neither selects nor plays, and lastMouseMods keeps the value of
    // the last left press.
    if (e.mods.isRightButtonDown())
    {
        if (onMenu)
            onMenu(padIndex);
        return;
    }
    // Stored before onSelect, so the hook can already read the modifiers of this press.
    lastMouseMods = e.mods;
    // With gripWidth 34, x = 33 still belongs to the grip and x = 34 plays.
    if (e.x >= gripWidth)
    {
        if (onSelect)
            onSelect(padIndex);
        play();
        return;
    }
    // Called on the press itself and not after some movement, so a plain click on the grip also
    // gives a start and an end.
    if (onDragStart)
        onDragStart(padIndex, e.mods);
    dragging = true;
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    repaint();
}

void PadListButton::mouseDrag(const juce::MouseEvent& e)
{
    // Screen coordinates let the owner compare the position with other rows, whatever this row's
    // own place.
    if (dragging && onDragMove)
        onDragMove(padIndex, e.getScreenPosition());
}

void PadListButton::mouseUp(const juce::MouseEvent& e)
{
    // Releases after a press outside the grip end here, so onDragEnd follows only a started drag.
    // The hook comes last, when the row's own drag state is already reset.
    if (!dragging)
        return;
    dragging = false;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
    if (onDragEnd)
        onDragEnd(padIndex, e.getScreenPosition());
}

bool PadListButton::keyPressed(const juce::KeyPress& key)
{
    if (!plainKey(key.getModifiers()))
        return false;
    const int k = key.getKeyCode();
    if (k == juce::KeyPress::returnKey || k == juce::KeyPress::spaceKey)
    {
        if (onSelect)
            onSelect(padIndex);
        play();
        return true;
    }
    // The arrows ask the owner to move the pad by -1 or 1 and count as handled even when no hook
    // is set.
    if (k == juce::KeyPress::upKey || k == juce::KeyPress::downKey)
    {
        if (onMove)
            onMove(padIndex, k == juce::KeyPress::upKey ? -1 : 1);
        return true;
    }
    return false;
}

void PadListButton::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto& pad = pads.pad(padIndex);
    const bool loaded = hasSample();
    // Playing wins over selected, and hover shows only when neither applies.
    const float background = selected && playing ? 0.10f
                             : selected          ? 0.07f
                             : playing           ? 0.10f
                             : hover             ? 0.045f
                                                 : 0.0f;
    if (background > 0.0f)
        g.fillAll(juce::Colours::white.withAlpha(background));

    const auto colour = padDisplayColour(pads, padIndex);
    g.setColour(loaded ? colour : towardsWhite(Theme::sectionBorder, 0.8f));
    g.fillRoundedRectangle(0.0f, 6.0f, 4.0f, (float) juce::jmax(0, h - 12), 1.5f);

    g.setFont(juce::Font(13.0f));
    g.setColour(Theme::textDim);
    g.drawText(SamplePads::padLabel(padIndex), 34, 0, 30, h, juce::Justification::centredLeft, true);

    g.setFont(juce::Font(14.0f));
    g.setColour(loaded ? Theme::textNormal : Theme::textDim.withAlpha(0.7f));
    g.drawText(loaded ? pad.name : juce::String("Empty"), 66, 0, juce::jmax(0, w - 74), h,
               juce::Justification::centredLeft, true);

    g.setColour(Theme::textDim.withAlpha(dragging ? 1.0f : hover ? 0.95f : 0.6f));
    // Three bars of height 2, 5 apart, around the middle: at height 40 they start at 14, 19 and
    // 24.
    for (int i = 0; i < 3; ++i)
        g.fillRoundedRectangle(10.0f, (float) (h / 2 - 6 + 5 * i), 12.0f, 2.0f, 1.0f);

    // Drawn over the chip, texts and grip to dim them; the lines, level and focus frame that
    // follow stay at full strength.
    if (moving)
    {
        const auto b = Theme::bodyBg;
        g.setColour(juce::Colour((juce::uint8)(b.getRed() * 0.8f), (juce::uint8)(b.getGreen() * 0.8f),
                                 (juce::uint8)(b.getBlue() * 0.8f), 0.65f));
        g.fillAll();
    }
    g.setColour(Theme::separator);
    g.fillRect(0, h - 1, w, 1);
    // A stronger line closes each group of 16 pads, as below index 15, but not the very last pad.
    if (padIndex % 16 == 15 && padIndex < SamplePads::numPads - 1)
    {
        g.setColour(Theme::textDim);
        g.fillRect(0, h - 2, w, 2);
    }
    if (playing)
    {
        // The 0.08 keeps a short bar visible at level 0. Level 0.5 fills 0.68 of the width, and
        // from about 0.77 the bar is full.
        const float m = juce::jlimit(0.0f, 1.0f, pad.level.load() * 1.2f + 0.08f);
        g.setColour(towardsWhite(colour, 1.0f / 1.2f));
        g.fillRect(0.0f, (float) (h - 2), (float) w * m, 2.0f);
    }
    if (hasKeyboardFocus(false) || awaitingKey)
    {
        g.setColour(Theme::accentBlue);
        g.drawRect(1, 1, juce::jmax(0, w - 2), juce::jmax(0, h - 2), 2);
    }
    // Painted last so that the tint covers the whole row.
    if (fileDragOver)
        g.fillAll(Theme::accentBlue.withAlpha(0.25f));
}

std::unique_ptr<juce::AccessibilityHandler> PadListButton::createAccessibilityHandler()
{
    juce::AccessibilityActions actions;
    // Press plays without calling onSelect, unlike a click or Return.
    actions.addAction(juce::AccessibilityActionType::press, [this] { play(); });
    actions.addAction(juce::AccessibilityActionType::showMenu,
                      [this]
                      {
                          if (onMenu)
                              onMenu(padIndex);
                      });
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::button,
                                                        std::move(actions));
}

bool PadListButton::isInterestedInFileDrag(const juce::StringArray& files)
{
    // One usable path is enough to accept the drag; filesDropped sorts out the rest.
    for (const auto& path : files)
        if (pads.canLoadFile(path) || (path.isNotEmpty() && juce::File(path).isDirectory()))
            return true;
    return false;
}

void PadListButton::fileDragEnter(const juce::StringArray&, int, int)
{
    fileDragOver = true;
    repaint();
}

void PadListButton::fileDragExit(const juce::StringArray&)
{
    fileDragOver = false;
    repaint();
}

void PadListButton::filesDropped(const juce::StringArray& files, int, int)
{
    juce::Array<juce::File> audio;
    for (const auto& path : files)
        if (pads.canLoadFile(path))
            audio.add(juce::File(path));
    const auto folders = PadImport::foldersIn(files);
    fileDragOver = false;
    // A folder takes precedence: if there is one, loose audio files of the same drop are not
    // passed on. The row is repainted after the hook, so the hook must not delete it.
    if (!folders.isEmpty())
    {
        if (onFolderDropped)
            onFolderDropped(padIndex, folders);
    }
    else if (onFilesDropped)
        onFilesDropped(padIndex, audio);
    repaint();
}
