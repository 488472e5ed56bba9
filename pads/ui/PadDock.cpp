/*
 * Builds and runs the pad listing: a header of icon buttons, a scrolling column of rows and a
 * footer for recording, the kit switches and the master volume. Clicks, drags and knob moves go
 * through hooks set in the constructor to the model, which holds the pad state, or to the owner's
 * actions. Changes come back through the listener call or the timer tick, and both end in
 * refresh(), which sets the controls without sending notifications. The selection, the key being
 * learned and the guard on the master knob are kept here. The rows must exist before the listener,
 * the timer or a layout can run, since these use each row unchecked.
 */
#include "pads/ui/PadDock.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "pads/SamplePads.h"
#include "pads/ui/PadFileActions.h"
#include "pads/ui/PadMenus.h"
#include "pads/ui/PadReadouts.h"
#include "setup/CommandRegistry.h"

namespace
{

/** The kit switches' on colour: the accent with every channel divided by 1.4. */
juce::Colour switchOnColour()
{
    const auto c = Theme::accentBlue;
    // The factor is about 0.714, so a channel of 0.70 becomes 0.50. Alpha is passed on unscaled,
    // which leaves the colour as opaque as the accent.
    const float k = 1.0f / 1.4f;
    return juce::Colour::fromFloatRGBA(c.getFloatRed() * k, c.getFloatGreen() * k, c.getFloatBlue() * k,
                                       c.getFloatAlpha());
}

} // namespace

PadDock::Content::~Content()
{
    onPaintOver = nullptr;
}

void PadDock::Content::paintOverChildren(juce::Graphics& g)
{
    // Called after the rows have been painted, so whatever the hook draws lies on top of them.
    // With no hook set, nothing is drawn.
    if (onPaintOver)
        onPaintOver(g);
}

// The header buttons start without texts, which setInPadWindow fills in. The three actions are
// public members that can be replaced or empty, so the click handlers look them up at each click
// and test them first.
PadDock::PadDock(SamplePads& model, std::function<void()> pin, std::function<void()> editor,
                 std::function<void()> hide)
    : onPinButton(std::move(pin)), onOpenEditor(std::move(editor)), onHide(std::move(hide)), pads(model),
      stopButton(PadIconButton::stop, {}, {}), editorButton(PadIconButton::editor, {}, {}),
      pinButton(PadIconButton::unpin, {}, {}), hideButton(PadIconButton::hide, {}, {}),
      moreButton(PadIconButton::more, {}, {}),
      sourceButton(PadIconButton::source, Lang::tr("Record source"),
                   Lang::tr("Chooses what is recorded: the signal of a channel or a bus"))
{
    setTitle(Lang::tr("Sample Pads"));
    setDescription(Lang::tr("The Sample Pads as a listing, at the right of the master channel"));
    setWantsKeyboardFocus(false);
    setOpaque(true);

    titleLabel.setText(Lang::tr("SAMPLE PADS"), juce::dontSendNotification);
    auto titleFont = juce::Font(13.0f, juce::Font::bold);
    titleFont.setExtraKerningFactor(0.12f);
    titleLabel.setFont(titleFont);
    titleLabel.setColour(juce::Label::textColourId, Theme::textDim);
    titleLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(titleLabel);

    stopButton.onClick = [this] { pads.stopAll(); };
    stopButton.onRightClick = [this](const juce::MouseEvent&)
    { showStopLearnMenu(pads, CommandRegistry::of(*this)); };
    editorButton.onClick = [this]
    {
        if (onOpenEditor)
            onOpenEditor();
    };
    pinButton.onClick = [this]
    {
        if (onPinButton)
            onPinButton();
    };
    hideButton.onClick = [this]
    {
        if (onHide)
            onHide();
    };
    moreButton.onClick = [this] { showMoreMenu(); };
    sourceButton.onClick = [this] { showSourceMenu(false); };
    for (auto* b : {&stopButton, &editorButton, &pinButton, &hideButton, &moreButton, &sourceButton})
        addAndMakeVisible(*b);
    // Runs while padRows still holds null pointers. The listing has no width yet, so the call sets
    // texts and visibility but does not reach resized().
    setInPadWindow(false);

    velButton.setButtonText(Lang::tr("Vel"));
    velButton.setTitle(Lang::tr("Velocity sensitive"));
    velButton.setTooltip(Lang::tr("Velocity sensitive: MIDI velocity / CC value sets the pad level. Off = "
                                  "always full level."));
    normButton.setButtonText(Lang::tr("Norm"));
    normButton.setTitle(Lang::tr("Auto normalize"));
    normButton.setTooltip(Lang::tr("Auto normalize: every sample plays at a -1 dBFS peak (pad gain still "
                                   "applies). Not destructive."));
    recButton.setButtonText(Lang::tr("Rec"));
    recButton.setTitle(Lang::tr("Record into the selected pad"));
    recButton.setTooltip(Lang::tr("Records the chosen source (a channel or bus) into the selected pad. Press "
                                  "again to stop; the silence at the start and end is trimmed."));
    for (auto* b : {&velButton, &normButton, &recButton})
    {
        // Copies the tooltip into the accessible description, so the tooltips have to be set
        // before this loop.
        b->setDescription(b->getTooltip());
        // The button flips its own state before onClick runs, so the handlers below read the state
        // the user has just asked for.
        b->setClickingTogglesState(true);
        b->setColour(juce::TextButton::buttonOnColourId, b == &recButton ? Theme::muteRed : switchOnColour());
        addAndMakeVisible(*b);
    }
    velButton.setToggleState(pads.isVelocitySensitive(), juce::dontSendNotification);
    normButton.setToggleState(pads.isNormalizing(), juce::dontSendNotification);
    velButton.onClick = [this] { pads.setVelocitySensitive(velButton.getToggleState()); };
    normButton.onClick = [this] { pads.setNormalize(normButton.getToggleState()); };
    recButton.onClick = [this] { recClicked(); };

    recTimeLabel.setFont(juce::Font(13.0f));
    recTimeLabel.setColour(juce::Label::textColourId, Theme::textDim);
    recTimeLabel.setInterceptsMouseClicks(false, false);
    masterLabel.setText(Lang::tr("MASTER"), juce::dontSendNotification);
    auto masterFont = juce::Font(13.0f);
    masterFont.setExtraKerningFactor(0.08f);
    masterLabel.setFont(masterFont);
    masterLabel.setColour(juce::Label::textColourId, Theme::textDim);
    masterDbLabel.setFont(juce::Font(13.0f));
    masterDbLabel.setColour(juce::Label::textColourId, Theme::textNormal);
    masterDbLabel.setJustificationType(juce::Justification::centredRight);
    for (auto* l : {&recTimeLabel, &masterLabel, &masterDbLabel})
        addAndMakeVisible(*l);

    masterKnob.setTitle(Lang::tr("Sample Pads master volume"));
    masterKnob.setTooltip(
        Lang::tr("Master volume of the Sample Pads (all pads together). Double-click = 0 dB."));
    // Set before onValueChange is assigned, so showing the model's gain here cannot write it back.
    masterKnob.setValue(pads.getMasterGainDb());
    masterKnob.onValueChange = [this](float db)
    {
        // While syncMasterKnob moves the knob the guard is on and the model is left alone. The
        // label reads the model, so it is updated after the write.
        if (!knobEchoGuard)
        {
            pads.setMasterGainDb(db);
        }
        updateMasterLabel();
    };
    updateMasterLabel();
    addAndMakeVisible(masterKnob);

    // The false keeps ownership of the content here, as it is a member that the viewport must not
    // delete.
    viewport.setViewedComponent(&content, false);
    viewport.setScrollBarsShown(true, false);
    addAndMakeVisible(viewport);

    // A row's place in the array is its pad index, which the hooks rely on when they look rows up.
    // The array owns the rows and the content only displays them; it has 64 slots, so numPads may
    // not exceed that.
    for (int i = 0; i < SamplePads::numPads; ++i)
    {
        auto row = std::make_unique<PadListButton>(pads, i);
        connectRow(*row);
        content.addAndMakeVisible(*row);
        padRows[(size_t) i] = std::move(row);
    }
    // Comes last because padsChanged and tick go through all the rows, which have to be in place
    // by then.
    pads.addListener(this);
    startTimer(tickMs);
}

PadDock::~PadDock()
{
    // The listener and the timer go first, so that no refresh or tick can reach a row that is
    // reset further down.
    pads.removeListener(this);
    stopTimer();
    sampleChooser.reset();
    kitChooser.reset();
    importChooser.reset();
    selectedPads.clear();
    content.onPaintOver = nullptr;
    viewport.setViewedComponent(nullptr, false);
    for (auto& r : padRows)
        r.reset();
}

void PadDock::connectRow(PadListButton& r)
{
    r.onMenu = [this](int pad) { showMenu(pad); };
    // Uses the modifiers the row kept from its last mouse event, so Shift and Ctrl reach select()
    // although the hook passes only the pad.
    r.onSelect = [this](int pad) { select(pad, padRows[(size_t) pad]->lastMouseMods); };
    r.onDragStart = [this](int pad, juce::ModifierKeys mods)
    {
        const bool extend = mods.isShiftDown() || mods.isCtrlDown() || mods.isCommandDown();
        // Dragging a pad that is already selected keeps the whole selection, so several pads can
        // move together. A drag from an unselected pad, or with a modifier held, changes the
        // selection first.
        if (selectedPads.count(pad) != 0 && !extend)
            return;
        select(pad, mods);
    };
    r.onMove = [this](int pad, int delta)
    {
        // Steps past either end stay on the last pad there: pad 63 with a delta of 1 gives 63, and
        // pad 2 with -16 gives 0.
        const int target = juce::jlimit(0, SamplePads::numPads - 1, pad + delta);
        scrollToRow(target);
        padRows[(size_t) target]->grabKeyboardFocus();
        selectOnly(target);
    };
    r.onFilesDropped = [this](int pad, const juce::Array<juce::File>& files) { loadFilesAt(pad, files); };
    r.onFolderDropped = [this](int pad, const juce::Array<juce::File>& folders)
    { importFolder(pad, folders); };
    r.onDragMove = [this](int, juce::Point<int> pos) { dragMove(pos); };
    r.onDragEnd = [this](int, juce::Point<int>) { endDrag(); };
}

// The hide and editor buttons take turns: the pad window shows the editor button, the mixer side
// the hide button. The header therefore holds four buttons in both places.
void PadDock::setInPadWindow(bool inWindow)
{
    inPadWindow = inWindow;
    if (inWindow)
        pinButton.setIcon(PadIconButton::pin, Lang::tr("Pin to the mixer"),
                          Lang::tr("Moves the Sample Pads to the right of the master channel"));
    else
        pinButton.setIcon(PadIconButton::unpin, Lang::tr("Unpin from the mixer"),
                          Lang::tr("Makes the Sample Pads a floating window again"));
    if (inWindow)
        editorButton.setTexts(Lang::tr("Show the grid"),
                              Lang::tr("Brings the grid with the pads back into this "
                                       "window"));
    else
        editorButton.setTexts(
            Lang::tr("Open the pad editor"),
            Lang::tr("Opens the pad window with the pads, Start and End, Choke, MIDI and the "
                     "kit"));
    editorButton.setVisible(inWindow);
    hideButton.setTexts(Lang::tr("Hide the Sample Pads"),
                        Lang::tr("Hides the listing (View > Sample Pads shows it again)"));
    hideButton.setVisible(!inWindow);
    stopButton.setTexts(Lang::tr("Stop all pads"),
                        Lang::tr("Stops every pad that is playing. Right-click: MIDI Learn (note or CC)."));
    moreButton.setTexts(Lang::tr("More"), Lang::tr("Load or save a pad kit, open the pad editor"));
    for (auto* b : {&pinButton, &editorButton, &hideButton})
        b->repaint();
    // Without a width there is nothing to lay out, and in the constructor the rows that resized()
    // uses do not exist yet.
    if (getWidth() > 0)
        resized();
}

void PadDock::refresh()
{
    for (auto& r : padRows)
        r->refresh();
    syncMasterKnob();
    updateMasterLabel();
    velButton.setToggleState(pads.isVelocitySensitive(), juce::dontSendNotification);
    normButton.setToggleState(pads.isNormalizing(), juce::dontSendNotification);
}

void PadDock::padsChanged()
{
    refresh();
}

void PadDock::syncMasterKnob()
{
    // A difference of up to 0.05 dB is left as it is: with the knob at -6.00 and the model at
    // -6.03, nothing moves.
    if (std::abs(masterKnob.getValue() - pads.getMasterGainDb()) <= 0.05f)
        return;
    // The earlier guard value is restored rather than cleared, so a call made while the guard is
    // already on does not switch it off for the outer one.
    const bool was = knobEchoGuard;
    knobEchoGuard = true;
    masterKnob.setValue(pads.getMasterGainDb());
    knobEchoGuard = was;
}

void PadDock::updateMasterLabel()
{
    masterDbLabel.setText(PadReadouts::gainText(pads.getMasterGainDb()), juce::dontSendNotification);
}

// A visible row causes no scrolling. In a view 380 px high at position 0, pad 12 spans 456 to 494,
// so the view moves to 114 and the row ends at its lower edge.
void PadDock::scrollToRow(int pad)
{
    const int y = rowHeight * juce::jlimit(0, SamplePads::numPads - 1, pad);
    const int top = viewport.getViewPositionY(), visible = viewport.getViewHeight();
    if (y < top)
        viewport.setViewPosition(viewport.getViewPositionX(), y);
    else if (y + rowHeight > top + visible)
        viewport.setViewPosition(viewport.getViewPositionX(), y + rowHeight - visible);
}

void PadDock::recClicked()
{
    // The click has already flipped the button: on means start, off means stop.
    if (recButton.getToggleState())
    {
        if (pads.getRecordSourceChoice() > 0)
            startRecording();
        else
        {
            // No source is chosen yet, so nothing records and the button goes back to off. The
            // menu gets true, to start recording once a source has been picked.
            recButton.setToggleState(false, juce::dontSendNotification);
            showSourceMenu(true);
        }
        return;
    }
    pads.requestRecordStop();
}

void PadDock::startRecording()
{
    int target = currentPad;
    if (target < 0)
    {
        // With no current pad the first empty one is used: if pads 0 to 4 are loaded, the take
        // goes to 5. When all are loaded, pad 0 remains the target.
        target = 0;
        for (int i = 0; i < SamplePads::numPads; ++i)
            if (pads.pad(i).sample.load() == nullptr)
            {
                target = i;
                break;
            }
    }
    // The stored choice counts from 1, with 0 for none, so a choice of 3 is passed on as index 2.
    if (pads.startPadRecording(target, pads.getRecordSourceChoice() - 1))
    {
        // Needed when the start does not come from the button's own click, for instance after
        // recClicked has switched it off to ask for a source.
        recButton.setToggleState(true, juce::dontSendNotification);
        A11y::announce(*this, Lang::tr("Recording into pad ") + SamplePads::padLabel(target), false);
    }
    else
        recButton.setToggleState(false, juce::dontSendNotification);
}

void PadDock::tick()
{
    for (int i = 0; i < SamplePads::numPads; ++i)
    {
        auto& r = *padRows[(size_t) i];
        const bool playing = pads.pad(i).playing.load();
        // A pad that starts or stops gets a full row refresh. While it goes on playing, only the
        // lowest 2 px are repainted, which keeps the tick cheap with many pads sounding.
        if (playing != r.playing)
        {
            r.playing = playing;
            r.refresh();
        }
        else if (playing)
            r.repaint(0, r.getHeight() - 2, r.getWidth(), 2);
    }

    // A result of 0 or more is the pad a recording has gone into. The rows are refreshed, then
    // that pad is selected, scrolled into view and announced.
    if (const int pad = PadReadouts::followRecording(pads, recButton, recTimeLabel); pad >= 0)
    {
        refresh();
        selectOnly(pad);
        scrollToRow(pad);
        A11y::announce(*this, Lang::tr("Recorded into pad ") + SamplePads::padLabel(pad), false);
    }

    // Eight ticks of 66 ms make about 528 ms, so a model change that arrives without a listener
    // call still shows within roughly half a second.
    if (++refreshTicks >= 8)
    {
        refreshTicks = 0;
        refresh();
    }
}

bool PadDock::keyPressed(const juce::KeyPress& key)
{
    // Outside key learn the key is not consumed, so it passes on to the parent components.
    if (keyLearnPad < 0)
        return false;
    // The learn state is copied and ended before the key is handed over, so a refresh set off by
    // the model already finds the listing out of learn mode.
    const int pad = keyLearnPad;
    keyLearnPad = -1;
    setWantsKeyboardFocus(false);
    for (auto& r : padRows)
        if (r->awaitingKey)
        {
            r->awaitingKey = false;
            r->repaint();
        }
    // A stored or cleared key reaches every view through the model.
    PadMenus::takeLearnKey(pads, CommandRegistry::of(*this), pad, key);
    refresh();
    return true;
}

void PadDock::startKeyLearn(int pad)
{
    keyLearnPad = pad;
    padRows[(size_t) pad]->awaitingKey = true;
    padRows[(size_t) pad]->repaint();
    // The listing itself takes the keys while it learns one, so no button of it takes Return or Space.
    setWantsKeyboardFocus(true);
    // Must follow setWantsKeyboardFocus(true), as the listing normally refuses the focus;
    // keyPressed turns that off again after one key.
    grabKeyboardFocus();
    A11y::announce(*this,
                   Lang::tr("Pad ") + SamplePads::padLabel(pad) +
                       Lang::tr(": press a computer key, Backspace clears, Escape cancels"),
                   false);
    refresh();
}

// The listing keeps no state for this: the learn target is held by the model, unlike the key
// learn, which waits in keyLearnPad.
void PadDock::startMidiLearn(int pad)
{
    pads.setLearnTarget(pad);
    A11y::announce(*this,
                   Lang::tr("Pad ") + SamplePads::padLabel(pad) +
                       Lang::tr(": play a MIDI note or move a controller"),
                   false);
    refresh();
}

void PadDock::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // The component is declared opaque, so paint has to cover its whole area.
    g.fillAll(Theme::stripAreaBg);
    g.setColour(Theme::topbarBg);
    g.fillRect(0, 0, w, headerHeight);
    if (w > 0)
    {
        g.setColour(Theme::sectionBorder);
        g.fillRect(0, headerHeight - 1, w, 1);
    }
    const int footer = juce::jmin(h, footerHeight);
    Theme::paintPanel(g, {3, h - footer + 3, juce::jmax(w - 6, 0), juce::jmax(footer - 6, 0)}, 7.0f);
}

void PadDock::resized()
{
    const int w = getWidth(), h = getHeight();
    // The buttons are 26 px high under a full header and shrink to 0 when the listing is lower
    // than that.
    const int hb = juce::jmax(juce::jmin(h, 40) - 14, 0);
    int b = juce::jmax(w - 12, 0);
    int right = w - 6;
    // Places buttons from right to left, so the order of the calls is the order on screen. The
    // remaining width b caps each one: at w = 100 it starts at 88, giving three buttons of 28 px
    // and a last one of 4. A button that is not shown gets empty bounds and takes no room.
    auto pack = [&](juce::Component& c, bool shown)
    {
        if (!shown)
        {
            c.setBounds({});
            return;
        }
        const int bw = juce::jmin(b, 28);
        right -= bw;
        b -= bw;
        c.setBounds(right, 7, bw, hb);
    };
    pack(moreButton, true);
    pack(hideButton, !inPadWindow);
    pack(pinButton, true);
    pack(editorButton, inPadWindow);
    pack(stopButton, true);
    const int titleRoom = stopButton.getX() - 6;
    // Four buttons take 112 px, so titleRoom is w - 124 and the title appears from a width of 235.
    titleLabel.setVisible(titleRoom > 110);
    titleLabel.setBounds(12, 7, juce::jmax(0, titleRoom - 6), hb);

    // The 114 is headerHeight plus footerHeight, 40 + 74, and has to follow a change of either.
    viewport.setBounds(0, headerHeight, w, juce::jmax(h - 114, 0));
    // The scroll bar's width is left free whether or not it shows, so rows keep their width. Below
    // 100 px they stop shrinking and are cut off at the right.
    const int rowWidth = juce::jmax(viewport.getWidth() - viewport.getScrollBarThickness(), 100);
    for (int i = 0; i < SamplePads::numPads; ++i)
        padRows[(size_t) i]->setBounds(0, rowHeight * i, rowWidth, rowHeight);
    content.setSize(rowWidth, rowHeight * SamplePads::numPads);

    const bool narrow = w < 170, wide = w >= 240;
    int g = narrow ? 6 : 10;
    const int footer = juce::jmin(h, footerHeight);
    const int f = h - footer;
    // From here g is the left edge and m the width still usable in the footer. At w = 300 these
    // are 10 and 280.
    int m = juce::jmax(w - 20 + (narrow ? 8 : 0), 0);
    const int fh = juce::jmin(juce::jmax(footer - 12, 0), 30);
    const int o = juce::jmin(m, narrow ? 44 : 52);
    recButton.setBounds(g, f + 8, o, juce::jmax(fh - 4, 0));
    const int u = juce::jmin(m - o, 26);
    sourceButton.setBounds(g + o, f + 6, u, fh);
    recTimeLabel.setVisible(wide);
    normButton.setVisible(wide);
    velButton.setVisible(wide);
    if (wide)
    {
        const int a = juce::jmin(m - o - u, 52);
        recTimeLabel.setBounds(g + o + u, f + 6, a, fh);
        int rest = m - o - u - a;
        const int nw = juce::jmin(rest, 50);
        // Placed from the right edge, with the velocity switch to its left. At w = 300 Norm starts
        // at 240 and Vel at 192; at w = 240 Vel shrinks to 36 px and starts at 140, just where the
        // time label ends.
        normButton.setBounds(g + m - nw, f + 8, nw, juce::jmax(fh - 4, 0));
        rest -= nw;
        const int vw = juce::jmin(juce::jmax(rest - 4, 0), 44);
        velButton.setBounds(normButton.getX() - 4 - vw, f + 8, vw, juce::jmax(fh - 4, 0));
    }

    const int rest2 = juce::jmax(footer - 12, 0) - fh;
    // With the full 74 px footer, rest2 is 32: 2 px separate the two lines and 30 remain for the
    // second, which starts at f + 38.
    const int y2 = f + fh + juce::jmin(rest2, 2) + 6;
    const int h2 = rest2 - juce::jmin(rest2, 2);
    masterLabel.setVisible(wide);
    if (wide)
    {
        const int lw = juce::jmin(m, 64);
        masterLabel.setBounds(g, y2, lw, h2);
        g += lw;
        m -= lw;
    }
    const int bw = juce::jmin(m, narrow ? 52 : 64);
    masterDbLabel.setBounds(g + m - bw, y2, bw, h2);
    const int gap = masterDbLabel.getX() - g;
    // The knob is 22 px wide and wants 3 px on either side, 28 in all. In a smaller gap it is
    // centred instead: at w = 90 the gap is 26 and the knob sits 2 px in.
    const int kx = gap >= 28 ? g + 3 : g + (gap - 22) / 2;
    masterKnob.setBounds(kx, y2 + (h2 - 22) / 2, 22, 22);
}
