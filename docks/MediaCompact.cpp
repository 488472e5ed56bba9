// The compact media player's own part: heading, volume, now-playing lines, lyric line, waveform,
// transport keys, toggles, file drops and the timer that keeps it in step with the player model.
#include "docks/MediaCompact.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "engine/RetroPlayer.h"
#include "player/PlayerView.h"
#include "player/PlayerWork.h"
#include "player/Waveform.h"
#include "player/WaveMaker.h"
#include "player/ui/LibraryMenus.h"
#include "player/ui/VideoWindow.h"
#include "setup/FaderMidi.h"

#include <cmath>

namespace SideDocks
{
namespace
{
// The label is the English text, put through Lang::tr when the keys are made. An empty learnId
// marks a key without a learnable command, as on the two 5-second keys.
struct KeySpec
{
    int symbol;
    const char* label;
    int control;
    const char* learnId;
};

// In the order the keys stand; the symbol is the key's drawing, the control the Media window's.
constexpr KeySpec keySpecs[MediaCompact::numKeys] = {
    {0, "Previous song", 0, "app/mediaPrev"}, {1, "Back 5 seconds", 7, ""},
    {2, "Stop", 2, "app/mediaStop"},          {3, "Play", 1, "app/mediaPlay"},
    {4, "Record", 3, "app/mediaRec"},         {5, "Forward 5 seconds", 8, ""},
    {6, "Next song", 4, "app/mediaNext"},     {7, "Loop", 5, "app/mediaLoop"},
    {8, "Shuffle", 6, "app/mediaShuffle"}};
// Places in keySpecs and keys, not control numbers: Play stands at index 3 but sends control 1,
// and Record at index 4 sends control 3. They must be changed along with the table's order.
constexpr int playKey = 3, recordKey = 4, loopKey = 7, shuffleKey = 8;

// Rounds down to whole seconds and shows negative times as zero, so 125.9 gives 02:05. Minutes are
// not split into hours: 3725 seconds give 62:05.
juce::String clockText(double seconds)
{
    const int total = (int) std::floor(juce::jmax(0.0, seconds));
    return juce::String(total / 60).paddedLeft('0', 2) + ":" + juce::String(total % 60).paddedLeft('0', 2);
}
} // namespace

MediaCompact::MediaCompact()
    : openButton(juce::String(juce::CharPointer_UTF8("\xe2\xa4\xa2"))),
      unpinButton(juce::String::charToString((juce::juce_wchar) 0x00D7))
{
    setTitle(Lang::tr("Media Player (compact)"));
    setWantsKeyboardFocus(true);
    makePlayerControls();
    makeListControls();
    // A component under construction is not showing yet, so this leaves the timer stopped; a later
    // call, once it shows, starts it.
    followShowing();
}

// Kept here for the learn items of the Play menu and handed to each key. The pointer is not owned;
// with null the Play menu leaves its learn items out.
void MediaCompact::useCommands(CommandRegistry* registry)
{
    keyCommands = registry;
    for (auto& key : keys)
        key->learnCommands = registry;
}

MediaCompact::~MediaCompact()
{
    listBar.removeListener(this);
    columnBar.removeListener(this);
}

// The text is kept in said whether or not a screen reader runs; it is spoken only when one is
// active.
void MediaCompact::say(const juce::String& text)
{
    said = text;
    if (A11y::screenReaderActive())
        A11y::announce(*this, text, false);
}

void MediaCompact::makePlayerControls()
{
    heading.title = Lang::tr("Hide Media");
    // Room for the two 22 px buttons that resized() puts on the heading's right end.
    heading.rightReserve = 44;
    heading.setTitle(heading.title);
    heading.setTooltip(Lang::tr("Click: fold or open the compact Player"));
    heading.onClick = [this] { foldStep(); };
    addAndMakeVisible(heading);

    openButton.setTitle(Lang::tr("Open the Media window"));
    openButton.setTooltip(Lang::tr("Open the Media window"));
    openButton.onClick = [this]
    {
        if (onOpenMediaWindow)
            onOpenMediaWindow();
    };
    unpinButton.setTitle(Lang::tr("Unpin the Player"));
    unpinButton.setTooltip(Lang::tr("Unpin the Player from the sidebar"));
    unpinButton.onClick = [this]
    {
        if (onUnpin)
            onUnpin();
    };
    addAndMakeVisible(openButton);
    addAndMakeVisible(unpinButton);

    for (int i = 0; i < numKeys; ++i)
    {
        const auto& spec = keySpecs[i];
        auto key = std::make_unique<RecorderUi::ProKey>(spec.symbol, Lang::tr(spec.label));
        key->setTitle(Lang::tr(spec.label));
        key->setTooltip(Lang::tr(spec.label));
        key->learnId = spec.learnId;
        // Record goes to onRecord alone. The other controls go to onControl when it is set, and
        // only without it straight to the model, so an owner that sets onControl must carry them
        // out itself.
        key->onClick = [this, control = spec.control]
        {
            // Play and Next walk the model's queue: the view this list and the Media window show.
            if (control == 3)
            {
                if (onRecord)
                    onRecord();
            }
            else if (onControl)
                onControl(control);
            else if (auto* m = model())
                m->runControl(control);
        };
        addAndMakeVisible(*key);
        keys[(size_t) i] = std::move(key);
    }
    keys[playKey]->setMenuHandler([this] { showPlayMenu(); });

    volume.setSliderStyle(juce::Slider::LinearHorizontal);
    volume.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    volume.setRange(-60.0, 6.0, 0.1);
    volume.setTextValueSuffix(" dB");
    // Double-click does not reset the slider, because here it opens the prompt for typing a value.
    volume.setDoubleClickReturnValue(false, 0.0);
    volume.setValue(0.0, juce::dontSendNotification);
    volume.setTitle(Lang::tr("Playback volume"));
    volume.setTooltip(Lang::tr("Playback volume (Shift + scroll changes it, double-click = type the dB, "
                               "Alt + click = 0 dB)"));
    volume.typeInPrompt = Lang::tr("Playback volume in dB");
    volume.typeInText = [this]
    {
        const double db = volume.getValue();
        // The slider moves in 0.1 dB steps, so a value at or below -59.95 is its bottom end, which
        // setVolume() turns into silence.
        return db <= -59.95 ? juce::String("-inf") : juce::String(db, 1);
    };
    volume.typeInParser = [](const juce::String& text, double& value)
    { return ValueEntry::parseDecibels(text, value, -60.0); };
    volume.onValueChange = [this]
    {
        setVolume(juce::jlimit(-60.0, 6.0, volume.getValue()));
        // The number beside the slider is drawn by this component's paint(), so the slider's own
        // repaint does not renew it.
        repaint(volumeValueBox);
    };
    addAndMakeVisible(volume);

    // The bar asks for its song, position and lyrics through these callbacks, so nothing has to be
    // pushed to it. Without a loaded song the key is empty, and without getLyrics the engine is
    // null.
    subtitleBar.setFeed({[this]
                         {
                             auto* m = model();
                             // Keyed as the Media window's own lyrics views key it.
                             return m != nullptr && m->isSongLoaded() ? m->keyFor(m->currentSong())
                                                                      : juce::String();
                         },
                         {},
                         [this]
                         {
                             auto* m = model();
                             return m != nullptr ? m->position() : 0.0;
                         },
                         {},
                         [this]() -> Karaoke::Engine* { return getLyrics ? getLyrics() : nullptr; }});
    // Showing or hiding the bar goes through resized(), which sets its visibility from active.
    subtitleBar.onActiveChanged = [this] { resized(); };
    addChildComponent(subtitleBar);

    // Between two refreshes the waveform drawn may belong to a song that is no longer the loaded
    // one. A click in the loaded song seeks at once; otherwise the drawn song is loaded first, if
    // its file still exists, and the seek waits until it is ready.
    wave.onSeek = [this](double seconds)
    {
        auto* m = model();
        if (m == nullptr || waveSong.isEmpty())
            return;
        if (m->isSongLoaded() && waveSong == m->currentSong())
            m->seek(seconds);
        else if (juce::File(waveSong).existsAsFile())
        {
            m->loadSong(waveSong, false);
            m->seekWhenReady(seconds);
        }
    };
    // When the drawn song is not the loaded one, the position lies far before any song's start, so
    // another song's playhead is not drawn over this waveform.
    wave.positionSeconds = [this]
    {
        auto* m = model();
        return m != nullptr && m->isSongLoaded() && waveSong == m->currentSong() ? m->position() : -1.0e9;
    };
    addAndMakeVisible(wave);

    // The button flips its own state before onClick runs, so the handler below reads the new
    // state, not the old one.
    autoGainToggle.setClickingTogglesState(true);
    autoGainToggle.setTitle(Lang::tr("Auto Gain"));
    autoGainToggle.setTooltip(Lang::tr("Auto Gain: every song plays at the same loudness (the target), its "
                                       "true peak at -1 dBTP at most. No limiter: the dynamics stay."));
    autoGainToggle.onClick = [this]
    {
        if (auto* m = model())
        {
            m->work().setAutoGain(autoGainToggle.getToggleState());
            say(Lang::tr(autoGainToggle.getToggleState() ? "Auto Gain on" : "Auto Gain off"));
        }
        refreshControls();
        repaint();
    };
    targetButton.setTitle(Lang::tr("Auto Gain target"));
    targetButton.setTooltip(Lang::tr("The loudness target of Auto Gain"));
    targetButton.onClick = [this]
    {
        auto* m = model();
        if (m == nullptr)
            return;
        RecorderUi::autoTargetMenu(m->library().autoTarget)
            .showMenuAsync(juce::PopupMenu::Options()
                               .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight())
                               .withTargetComponent(&targetButton),
                           [weak = juce::Component::SafePointer<MediaCompact>(this)](int result)
                           {
                               // The menu answers later, when this component may be gone or its
                               // model changed, so both are fetched again instead of being
                               // captured.
                               auto* self = weak.getComponent();
                               auto* m = self != nullptr ? self->model() : nullptr;
                               if (m == nullptr || result <= 0)
                                   return;
                               // The item numbers are the targets without their minus sign: result
                               // 14 sets -14.0. Zero, a dismissed menu, has returned above.
                               m->work().setAutoTarget(-(double) result);
                               self->say(Lang::tr("Auto Gain target") + " " +
                                         RecorderUi::autoTargetText(m->library().autoTarget));
                               self->refreshControls();
                               self->repaint();
                           });
    };
    videoToggle.setClickingTogglesState(true);
    videoToggle.setTitle(Lang::tr("Show video"));
    videoToggle.setTooltip(Lang::tr("Video: shows or hides the picture of the video song that is loaded "
                                    "(MP4, MOV, M4V)."));
    videoToggle.onClick = [this]
    {
        if (onShowVideo)
            onShowVideo(videoToggle.getToggleState());
        // With a model present, this sets the switch back to what isVideoShown reports, so it does
        // not stay lit when the owner did not show the picture.
        refreshControls();
    };
    lyricsToggle.setClickingTogglesState(true);
    lyricsToggle.setTitle(Lang::tr("Show lyrics"));
    lyricsToggle.setTooltip(
        Lang::tr("Lyrics: a black window with the lyrics of the song that is loaded, lit "
                 "as they are sung (songs in the Karaoke playlist get their lyrics made)."));
    lyricsToggle.onClick = [this]
    {
        if (onShowLyrics)
            onShowLyrics(lyricsToggle.getToggleState());
        refreshControls();
    };
    for (juce::Component* control :
         std::initializer_list<juce::Component*>{&autoGainToggle, &targetButton, &videoToggle, &lyricsToggle})
        addAndMakeVisible(control);
}

// Flips the fold and brings the heading's triangle, title and description along. The title names
// what the next click does, the description the state reached.
void MediaCompact::foldStep()
{
    folded = !folded;
    heading.folded = folded;
    heading.setDescription(Lang::tr(folded ? "collapsed" : "expanded"));
    say(Lang::tr("Media Player") + Lang::tr(folded ? " collapsed" : " expanded"));
    heading.title = Lang::tr(folded ? "Show Media" : "Hide Media");
    heading.setTitle(heading.title);
    heading.repaint();
    if (onLayoutChanged)
        onLayoutChanged();
    // The owner's new layout calls resized() only if it changes this component's size, yet the
    // controls must be hidden or shown in either case.
    resized();
}

void MediaCompact::setVolume(double db)
{
    auto* m = model();
    if (m == nullptr || m->player() == nullptr)
        return;
    // The gain is linear: -6 dB stores about 0.501 and +6 dB about 1.995. The bottom of the range
    // stores exactly 0 instead of 0.001, so it is truly silent.
    m->player()->gain().store(db > -60.0 ? (float) std::pow(10.0, db / 20.0) : 0.0f);
    if (onVolumeChanged)
        onVolumeChanged(db);
}

void MediaCompact::showPlayMenu()
{
    auto* m = model();
    if (m == nullptr)
        return;
    juce::PopupMenu menu;
    menu.addItem(1, Lang::tr("Loop playback"), true, m->loop());
    menu.addSeparator();
    // Learn items are numbered from 100, clear of the loop item's 1 and the 0 of a dismissed menu.
    // The result handler below must be given the same base and command name.
    if (keyCommands != nullptr)
        FaderMidi::addLearnItems(*keyCommands, menu, "app/mediaPlay", 100);
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight())
                           .withTargetComponent(keys[playKey].get()),
                       [weak = juce::Component::SafePointer<MediaCompact>(this)](int result)
                       {
                           auto* self = weak.getComponent();
                           auto* m = self != nullptr ? self->model() : nullptr;
                           if (m == nullptr || result == 0)
                               return;
                           if (result == 1)
                               m->setLoop(!m->loop());
                           else if (result >= 100 && self->keyCommands != nullptr)
                               FaderMidi::handleLearnMenuResult(*self->keyCommands, "app/mediaPlay", result,
                                                                100, {});
                           self->refreshControls();
                       });
}

// A recording in progress comes before the loaded song, so the song's title returns only when the
// recording ends.
juce::String MediaCompact::nowPlayingLine() const
{
    const auto* m = model();
    if (isRecording && isRecording())
        return Lang::tr("Recording");
    const auto playing = m != nullptr && m->isSongLoaded() ? m->nowPlayingTitle() : juce::String();
    return playing.isNotEmpty() ? Lang::tr("NOW PLAYING: ") + playing : Lang::tr("No song loaded");
}

juce::String MediaCompact::timeLine() const
{
    const auto* m = model();
    // While recording, the left clock stays at 00:00 and the right one grows with the recording.
    // For a song, 65.4 of 200 seconds reads 01:05 / 03:20.
    if (isRecording && isRecording())
        return clockText(0.0) + " / " + clockText(recordedSeconds ? recordedSeconds() : 0.0);
    if (m == nullptr || !m->isSongLoaded())
        return clockText(0.0) + " / " + clockText(0.0);
    return clockText(m->position()) + " / " + clockText(m->length());
}

// Cuts strips off the top of rest in the order they stand on screen and leaves the remainder to
// the song list. Each cut is limited to the height left, so a low component gets empty rows, not
// negative ones. Changing a row's height moves everything under it.
void MediaCompact::resized()
{
    const int W = getWidth();
    const int d = juce::jmax(W - 20, 0), inner = juce::jmax(W - 16, 0);
    auto rest = getLocalBounds();
    auto top = rest.removeFromTop(juce::jmin(rest.getHeight(), headingHeight));
    // The heading keeps the full strip, and the two buttons, added after it and so in front, lie
    // on its right end.
    heading.setBounds(top);
    unpinButton.setBounds(top.removeFromRight(juce::jmin(top.getWidth(), 22)));
    openButton.setBounds(top.removeFromRight(juce::jmin(top.getWidth(), 22)));

    std::vector<juce::Component*> body{&volume,       &subtitleBar,     &wave,         &autoGainToggle,
                                       &targetButton, &videoToggle,     &lyricsToggle, &listFoldButton,
                                       &listButton,   &openSongsButton, &sortButton,   &searchBox,
                                       &listBar,      &columnBar};
    for (auto& key : keys)
        body.push_back(key.get());
    if (folded)
    {
        for (auto* control : body)
            control->setVisible(false);
        // These areas are plain rectangles with no component to hide, so they are emptied to leave
        // nothing of the open layout behind while folded.
        volumeLabelBox = volumeValueBox = nowPlayingBox = waveBox = listArea = columnHeader = listHeader = {};
        return;
    }
    for (auto* control :
         std::initializer_list<juce::Component*>{&volume, &wave, &autoGainToggle, &targetButton, &videoToggle,
                                                 &lyricsToggle, &listFoldButton, &openSongsButton})
        control->setVisible(true);
    for (auto& key : keys)
        key->setVisible(true);
    for (auto* control :
         std::initializer_list<juce::Component*>{&listButton, &sortButton, &searchBox, &listBar})
        control->setVisible(!listCollapsed());

    auto take = [&rest](int wanted) { return rest.removeFromTop(juce::jmin(rest.getHeight(), wanted)); };

    auto row = take(26);
    row.removeFromTop(juce::jmin(row.getHeight(), 4));
    const int h = juce::jmax(row.getHeight() - 4, 0);
    volumeLabelBox = {10, row.getY(), juce::jmin(d, 56), h};
    const int valueWidth = juce::jmin(d - volumeLabelBox.getWidth(), 56);
    // The slider gets what the label and the number leave over: at a width of 200, d is 180, both
    // boxes take 56 px and the slider has 68 px from x = 66.
    volumeValueBox = {10 + d - valueWidth, row.getY(), valueWidth, h};
    volume.setBounds(volumeLabelBox.getRight(), row.getY(),
                     juce::jmax(volumeValueBox.getX() - volumeLabelBox.getRight(), 0), h);

    auto box = take(36);
    nowPlayingBox = {10, box.getY(), d, box.getHeight()};

    auto waveRow = take(52);
    waveBox = {10, waveRow.getY() + 3, d, juce::jmax(waveRow.getHeight() - 6, 0)};
    wave.setBounds(waveBox);

    auto keyRow = take(38);
    const int keyHeight = juce::jmax(keyRow.getHeight() - 12, 0);
    // Nine keys need 9 * keyWidth + 20 px: eight gaps of 2 px and the extra 4 px before Loop. At a
    // width of 240 each key is 22 px wide, and the row of 218 px runs from x = 11 to 229.
    const int keyWidth = W < 17 ? 18 : juce::jlimit(18, 30, (W - 36) / 9);
    int x = inner / 2 - (9 * keyWidth + 20) / 2 + 8;
    for (int i = 0; i < numKeys; ++i)
    {
        if (i == loopKey)
            x += 4;
        keys[(size_t) i]->setBounds(x, keyRow.getY() + 6, keyWidth, keyHeight);
        x += keyWidth + 2;
    }

    layoutToggles(take, d);

    // Under the keys and switches, so that a song with lyrics moves none of them; its line is kept
    // while no lyric shows too, so the song list below stays where it is when one starts.
    auto line = take(30);
    subtitleBar.setBounds(8, line.getY() + 1, inner, juce::jmax(line.getHeight() - 2, 0));
    subtitleBar.setVisible(subtitleBar.active);

    layoutList(rest);
}

// Each pass of the outer loop lays out one row and then goes on with the first button that did not
// fit. Rows are fetched through take, so the caller's remaining area shrinks by 28 px for each row
// used.
void MediaCompact::layoutToggles(const std::function<juce::Rectangle<int>(int)>& take, int d)
{
    // At full width the four share one row in their proportions; narrower, each keeps the width its
    // caption needs and those that do not fit go on to a row of their own.
    const juce::Font toggleFont(10.0f, juce::Font::bold);
    const auto need = [&](juce::Button& b)
    {
        // The target button's caption is measured in another font than the switches' captions.
        // Widths are rounded up, so that no caption comes out a fraction of a pixel short.
        if (&b == &targetButton)
            return (int) std::ceil(
                       TessaroLookAndFeel::uiFont("Semibold", 11.0f).getStringWidthFloat(b.getButtonText())) +
                   18;
        return 20 + (int) std::ceil(toggleFont.getStringWidthFloat(b.getButtonText())) + 8;
    };
    juce::Button* order[] = {&autoGainToggle, &targetButton, &videoToggle, &lyricsToggle};
    // The shares are pixel widths at full scale, reached at a component width of 332. At 232 the
    // factor is 2/3 and the 96 becomes 64. The zero marks the video switch, which gets the
    // remainder.
    const float f = juce::jmin((float) juce::jmax(getWidth() - 32, 0) / 300.0f, 1.0f);
    const int shares[] = {96, 80, 0, 64};
    size_t first = 0;
    while (first < std::size(order))
    {
        // The buttons of this row: as many as fit with their needs and the gaps between them.
        size_t end = first;
        int used = 0;
        // The first button of a row is taken even if it is too wide, or the outer loop would never
        // end. With d = 200 and needs of 90, 60, 60 and 70, two buttons use 154 px; a third would
        // make 218, so it starts the next row.
        while (end < std::size(order) && (end == first || used + 4 + need(*order[end]) <= d))
        {
            used += (end == first ? 0 : 4) + need(*order[end]);
            ++end;
        }
        auto row = take(28);
        const int th = juce::jmax(row.getHeight() - 6, 0), ty = row.getY() + 3;
        std::vector<int> widths;
        for (size_t i = first; i < end; ++i)
            widths.push_back(need(*order[i]));
        bool shared = false;
        if (first == 0 && end == std::size(order))
        {
            // All on one row: the proportional widths, never below the needs, the video switch taking
            // what is left, as long as that is enough for it.
            auto wide = widths;
            // The 12 px are the three gaps of 4 px between the four buttons.
            int rest = d - 12;
            for (size_t i = 0; i < wide.size(); ++i)
                if (shares[i] > 0)
                {
                    wide[i] = juce::jmax(wide[i], juce::roundToInt((float) shares[i] * f));
                    rest -= wide[i];
                }
            // With d = 300 the factor is 0.96; if no caption needs more, the shares become 92, 77
            // and 61, which leaves 58 px for the video switch. If it needs more than that, the row
            // falls back to the even sharing below.
            if (rest >= wide[2])
            {
                wide[2] = rest;
                widths = wide;
                shared = true;
            }
        }
        if (!shared)
        {
            // The spare room of the row shared out evenly.
            const int spare = juce::jmax(0, d - used) / (int) widths.size();
            // Two buttons that use 154 of 200 px get 23 px more each. The division drops any odd
            // pixels, which stay free at the right end.
            for (auto& width : widths)
                width += spare;
        }
        int x = 10;
        for (size_t i = first; i < end; ++i)
        {
            // Ends the button at the right margin when its caption alone needs more than the whole
            // row.
            const int width = juce::jmin(widths[i - first], juce::jmax(10 + d - x, 0));
            order[i]->setBounds(x, ty, width, th);
            x += width + 4;
        }
        first = end;
    }
}

void MediaCompact::paint(juce::Graphics& g)
{
    Theme::paintPanel(g, getLocalBounds(), 5.0f);
    // While folded, resized() has hidden the controls and emptied the areas, so only the panel's
    // background is left to draw here.
    if (folded)
        return;
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(11.0f));
    g.drawText(Lang::tr("VOL"), volumeLabelBox, juce::Justification::centredLeft, true);
    g.drawText(juce::String(volume.getValue(), 1) + " dB", volumeValueBox, juce::Justification::centredRight,
               true);

    // The first 19 px hold the title; the time line gets the remaining 17 of a full 36 px box.
    auto box = nowPlayingBox;
    auto first = box.removeFromTop(juce::jmin(box.getHeight(), 19));
    g.setColour(Theme::textNormal);
    g.setFont(juce::Font(14.0f, juce::Font::bold));
    g.drawFittedText(nowPlayingLine(), first, juce::Justification::centredLeft, 1, 0.8f);
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(12.0f));
    g.drawText(timeLine(), box, juce::Justification::centredLeft, true);

    paintList(g);
}

// Drawn after the children, so that the drop frame is not covered by the waveform or the keys. The
// 1.5 px inset keeps its 2 px line within the bounds.
void MediaCompact::paintOverChildren(juce::Graphics& g)
{
    if (!dragHover)
        return;
    g.setColour(Theme::textNormal.withAlpha((juce::uint8) 0xcc));
    g.drawRoundedRectangle(1.5f, 1.5f, (float) getWidth() - 3.0f, (float) getHeight() - 3.0f, 5.0f, 2.0f);
}

// Brings the switches in line with the model and the owner's windows. It sends no notifications,
// because the buttons' onClick handlers call this method themselves and would otherwise be run
// again by it.
void MediaCompact::refreshControls()
{
    auto* m = model();
    if (m == nullptr)
        return;
    keys[loopKey]->setToggleState(m->loop(), juce::dontSendNotification);
    keys[shuffleKey]->setToggleState(m->shuffle(), juce::dontSendNotification);
    autoGainToggle.setToggleState(m->library().autoGain, juce::dontSendNotification);
    videoToggle.setToggleState(isVideoShown && isVideoShown(), juce::dontSendNotification);
    lyricsToggle.setToggleState(isLyricsShown && isLyricsShown(), juce::dontSendNotification);
    const bool video = m->isSongLoaded() && RecorderUi::VideoWindow::hasVideo(m->currentSong());
    videoToggle.setEnabled(video);
    videoToggle.setAlpha(video ? 1.0f : 0.45f);
    const auto target = RecorderUi::autoTargetText(m->library().autoTarget);
    // Called often, so the caption is compared first and the layout runs again only when the
    // target has really changed.
    if (targetButton.getButtonText() != target)
    {
        targetButton.setButtonText(target);
        targetButton.setDescription(Lang::tr("Target") + " " + target);
        resized(); // the switches' rows follow the widths of their captions
    }
}

// Ties the timer to being visible, so a hidden player does no periodic work. Starting a running
// timer again just gives it the new interval. The refresh at once spares the user an outdated
// picture until the first tick.
void MediaCompact::followShowing()
{
    if (!isShowing())
    {
        stopTimer();
        return;
    }
    startTimer(smoothScrolling ? smoothTickMs : tickMs);
    refresh();
}

void MediaCompact::timerCallback()
{
    if (isShowing())
        tick();
}

void MediaCompact::tick()
{
    // With smooth scrolling the timer runs at its other interval: each tick moves the scroll on,
    // but the full refresh runs only when tickCount reaches a multiple of four.
    if (smoothScrolling)
    {
        smoothStep();
        if (++tickCount % 4 != 0)
            return;
    }
    refresh();
}

void MediaCompact::showWaveOf(PlayerLib::PlayerModel& m)
{
    // The song loaded, its detailed waveform once made; the overview meanwhile.
    const auto song = m.isSongLoaded() ? m.currentSong() : juce::String();
    // Nothing needs doing for the same song if its detailed waveform is drawn, if there is no
    // song, or while the detail is still being made. Once that work has ended the test fails, and
    // the finished file is read below.
    if (song == waveSong &&
        (waveDetailed || song.isEmpty() || m.work().waves().makingDetailOf(juce::File(song))))
        return;
    const bool newSong = song != waveSong;
    waveSong = song;
    waveDetailed = false;
    if (song.isEmpty())
    {
        wave.showText(Lang::tr("Select a song, press REC, or drop songs here"));
        return;
    }
    const auto detailed = PlayerLib::waveCacheFile(m.folder(), juce::File(song));
    PlayerLib::Waveform waveform;
    if (PlayerLib::readWaveform(detailed, waveform))
    {
        waveDetailed = true;
        wave.setWaveform(std::move(waveform));
        return;
    }
    // The overview lies beside the detailed file under the same name with another extension.
    // waveDetailed stays false after drawing it, so later refreshes keep looking for the detailed
    // file.
    if (PlayerLib::readWaveform(detailed.withFileExtension("vlwc"), waveform))
    {
        waveform.coarse = true;
        wave.setWaveform(std::move(waveform));
    }
    else if (newSong)
        wave.showText(Lang::tr("Making the waveform (only the first time)"));
    // Asked for once, when the song changes; the refreshes that follow only look for the result.
    if (newSong)
        m.work().requestWave(juce::File(song), true);
}

// Brings the whole view in line with the model, so changes made in another view show up here
// without a message. It runs on the timer and must not send changes back, hence the values set
// without notification.
void MediaCompact::refresh()
{
    auto* m = model();
    if (m != nullptr)
    {
        // A song newly loaded, here or in another view, is the one selected (the model selects it).
        const auto loaded = m->isSongLoaded() ? m->currentSong() : juce::String();
        // Must come before showWaveOf(), which sets waveSong to the loaded song; after it, this
        // test could no longer see that the song is new.
        if (loaded.isNotEmpty() && loaded != waveSong)
            selectionAnchor = loaded;
        showWaveOf(*m);
        followColumns(*m);
    }
    wave.followPlayhead();

    // While the user types in the field, the model's text does not replace it. The trimmed
    // comparison keeps a space at either end from counting as a difference.
    if (m != nullptr && !searchBox.hasKeyboardFocus(true) && m->view().search != searchBox.getText().trim())
        searchBox.setText(m->view().search, juce::dontSendNotification);

    rebuildList();
    refreshListControls();
    followPlayingSong();
    updateScrollBars();

    if (m != nullptr)
    {
        const bool playing = m->player() != nullptr && m->player()->playing.load();
        keys[playKey]->setToggleState(playing, juce::dontSendNotification);
        // The title names what a press does next, and it is set only when playing starts or stops.
        if (playing != wasPlaying)
        {
            wasPlaying = playing;
            keys[playKey]->setTitle(Lang::tr(playing ? "Pause" : "Play"));
        }
        if (auto* player = m->player())
        {
            // The gain may have been changed elsewhere, so the slider follows it; a gain of 0
            // reads as -60 dB. The tolerance is half a slider step: a gain of 0.5 is -6.02 dB, and
            // a slider at -6.0 is left alone.
            const double db = juce::Decibels::gainToDecibels((double) player->gain().load(), -60.0);
            if (std::abs(volume.getValue() - db) > 0.05)
                volume.setValue(db, juce::dontSendNotification);
        }
    }
    const bool taking = isRecording && isRecording();
    keys[recordKey]->setToggleState(taking, juce::dontSendNotification);
    // The toggle state stays the same during a recording and so causes no repaint of its own; this
    // one lets the key be drawn anew on each refresh.
    if (taking)
        keys[recordKey]->repaint();
    repaint();
}

// Folders pass whatever they are called and are not looked into. For files the case of the
// extension does not matter: "Song.MP3" passes, while "._Song.mp3" is refused for its leading dot.
bool MediaCompact::isDroppable(const juce::File& file)
{
    if (file.isDirectory())
        return true;
    return !file.getFileName().startsWith(".") &&
           file.hasFileExtension("wav;wave;aif;aiff;flac;mp3;m4a;aac;caf;mp4;mov;m4v");
}

bool MediaCompact::isInterestedInFileDrag(const juce::StringArray& files)
{
    // One suitable item is enough to accept the whole drag.
    for (const auto& path : files)
        if (isDroppable(juce::File(path)))
            return true;
    return false;
}

void MediaCompact::fileDragEnter(const juce::StringArray&, int, int)
{
    dragHover = true;
    repaint();
}

void MediaCompact::fileDragExit(const juce::StringArray&)
{
    dragHover = false;
    repaint();
}

void MediaCompact::filesDropped(const juce::StringArray& files, int, int)
{
    // A drop ends the hover without a fileDragExit call, so the frame has to be cleared here too.
    dragHover = false;
    repaint();
    // The list is handed on whole, including items that isDroppable() refuses but that were
    // dragged along with suitable ones, so the receiver has to sort them out.
    if (onImport && model() != nullptr)
        onImport(files, targetPlaylist());
}

// The playlist that drops go into is the one the model's view shows at that moment; without a
// model the name is empty.
juce::String MediaCompact::targetPlaylist() const
{
    auto* m = model();
    return m != nullptr ? m->view().shownPlaylist(m->library()) : juce::String();
}
} // namespace SideDocks
