/*
 * Owns the strip: it restores saved settings, builds the toolbar, panels, large view and one
 * column per shown channel, lays them out and keeps them current. Outside data comes through the
 * functions in host, which are tested before use because they may be empty, and through the mixer
 * pointer, which may be null. A user action such as moving a panel changes a member, saves it
 * through the host and runs resized, which picks the compact or the large arrangement. A timer of
 * about 30 ticks a second drives the columns and polls for changes in channels, names, input and
 * suite settings.
 */
#include "meters/ui/MeterStripContent.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/UiKit.h"
#include "app/VellHelp.h"
#include "effects/framework/EffectEdit.h"
#include "effects/time-pitch-colour/MeterSuite.h"
#include "mixer/MixerModel.h"

#include <algorithm>
#include <cmath>

namespace MeterStripUi
{
namespace
{
const juce::Colour labelGrey{0xff94969e};
// Must stay in ascending order for stepColumnWidth; the first and last entries equal the limits
// that setColumnWidth clamps to.
constexpr int widthSteps[] = {30, 40, 52, 62, 74, 90, 110, 134, 160, 180};
// Indexed by panel number like weights and boxes. These words are written to the stored panel
// list, so renaming one loses that panel's saved state.
const char* const panelKeys[Content::numPanels] = {"num", "level", "spec", "field"};
// One bit per panel; panelHeight tests 2 and 8 in the suite's hidden parts for the level and field
// panels.
constexpr int panelParts[Content::numPanels] = {1, 2, 4, 8};

juce::String bit(bool b)
{
    return b ? "1" : "0";
}

void setPlainLabel(juce::Label& label, const juce::String& text, juce::Justification justification)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(juce::Font(11.0f));
    label.setColour(juce::Label::textColourId, labelGrey);
    label.setJustificationType(justification);
    label.setInterceptsMouseClicks(false, false);
    label.setAccessible(false);
}
} // namespace

juce::String Content::panelTitle(int index)
{
    switch (index)
    {
        case 0:
            return Lang::tr("Loudness");
        case 1:
            return Lang::tr("Level / VU");
        case 2:
            return Lang::tr("Spectrum");
        default:
            return Lang::tr("Stereo Field");
    }
}

int Content::defaultWeight(int index)
{
    return index < 2 ? 20 : 30;
}

Content::Content(const Host& h)
    : host(h), largeHeightGrab(Lang::tr("Large view height"), false),
      spectrumHeightGrab(Lang::tr("Spectrum height"), false),
      spectrumWidthGrab(Lang::tr("Spectrum width"), true), levelWidthGrab(Lang::tr("Level meter width"), true)
{
    buildToolbar();
    foldBar.setFolded(folded);
    panelColumn.setInterceptsMouseClicks(false, true);
    panelInner.setInterceptsMouseClicks(false, true);
    panelColumn.addAndMakeVisible(panelInner);
    viewport.setScrollBarsShown(false, true);
    viewport.setWantsKeyboardFocus(false);
    viewport.setViewedComponent(&holder, false);

    setTitle(Lang::tr("Meter Strip"));
    setDescription(
        Lang::tr("One meter for every channel of the mixer, in the same order. Right-click a meter, or "
                 "press Return on it, to choose Input, Pre fader or Post fader."));
    columnWidth = std::clamp(host.columnWidth, 30, 180);
    // Has to run before the panels and the large view are made, since they take their weights,
    // split and fold states from the members it fills.
    loadLayout(host.loadSizes ? host.loadSizes() : juce::String());

    wireGrabs();
    foldBar.setFolded(folded);
    foldBar.onClick = [this] { toggleFold(); };
    holder.onClick = [this] { clearSelection(); };
    addAndMakeVisible(viewport);
    addAndMakeVisible(foldBar);
    addChildComponent(panelColumn);
    for (auto* g : {&largeHeightGrab, &spectrumHeightGrab, &spectrumWidthGrab, &levelWidthGrab})
        addChildComponent(*g);

    const auto panels = host.loadPanels ? host.loadPanels() : juce::String();
    // Any text at all opens the panels, and the word suite pins all four. The loop below creates
    // each box even when its panel is not pinned.
    panelsOpen = panels.isNotEmpty();
    panelsButton.setToggleState(panelsOpen, juce::dontSendNotification);
    for (int i = 0; i < numPanels; ++i)
        setPanel(i, panels.contains(panelKeys[i]) || panels.contains("suite"));

    rebuildColumns();
    // Pushes the stored meter style into the suite before the timer starts; from then on
    // timerCallback copies the other way, and would otherwise replace the stored style with the
    // suite's.
    if (auto* s = host.meterSuite ? host.meterSuite() : nullptr)
        EffectEdit::write(*s, MeterSuite::meter, led ? 1.0f : 0.0f);
    if (host.loadLarge && host.loadLarge())
        setLarge(true, false);
    startTimer(33);
}

Content::~Content()
{
    stopTimer();
    viewport.setViewedComponent(nullptr, false);
}

void Content::buildToolbar()
{
    auto setup = [this](juce::TextButton& b, const juce::String& text, const juce::String& title)
    {
        b.setButtonText(text);
        b.setTitle(title);
        addAndMakeVisible(b);
    };
    setup(onTopButton, Lang::tr("On top"), Lang::tr("Always on top"));
    onTopButton.setDescription(
        Lang::tr("On: the Meter Strip stays above the mixer. Off: it is a normal window."));
    onTopButton.setClickingTogglesState(true);
    onTopButton.onClick = [this]
    {
        const bool on = onTopButton.getToggleState();
        if (auto* top = getTopLevelComponent(); top != nullptr && top != this)
            top->setAlwaysOnTop(on);
        if (onTopChanged)
            onTopChanged(on);
        A11y::announce(*this, Lang::tr(on ? "Meter Strip stays on top" : "Meter Strip is a normal window"),
                       false);
    };
    setup(pinBottomButton, Lang::tr("Pin Bottom"), Lang::tr("Pin to the bottom of the mixer"));
    pinBottomButton.setTooltip(
        Lang::tr("Pins the Meter Strip to the bottom of the mixer window (split view: drag "
                 "the line above it to change the height). Click again for a floating "
                 "window."));
    // Does not toggle by itself: it asks for the opposite of the state shown, and the button
    // changes when setDocked is called.
    pinBottomButton.onClick = [this]
    {
        if (onPinBottom)
            onPinBottom(!pinBottomButton.getToggleState());
    };
    setup(largeButton, Lang::tr("Large"), Lang::tr("Large view"));
    largeButton.setTooltip(
        Lang::tr("Shows the wide Spectrum analyzer and the Spectrogram under the meters. Click "
                 "again for the compact view."));
    largeButton.onClick = [this] { setLarge(!largeButton.getToggleState(), true); };
    setup(panelsButton, Lang::tr("Panels"), Lang::tr("Panels"));
    panelsButton.setTooltip(
        Lang::tr("Which meters the column at the right shows: Loudness, Level / VU, Stereo "
                 "Field (and a small Spectrum when Large is off)."));
    panelsButton.getProperties().set("dropArrow", true);
    panelsButton.onClick = [this] { showPanelsMenu(); };
    for (auto* b : {&pinBottomButton, &largeButton, &panelsButton})
        UiKit::setGoldOnColours(*b);

    inputList.setTitle(Lang::tr("Meter Suite input (post fader)"));
    inputList.setTooltip(
        Lang::tr("Which channel the Meter Suite panels and the Large view measure, after its "
                 "fader."));
    inputList.onChange = [this]
    {
        // Ids are positions in inputChannels plus one, and 0 means nothing is chosen, so the list
        // and that vector must be filled together, as refreshInputList does.
        const int id = inputList.getSelectedId();
        if (id < 1 || id > (int) inputChannels.size())
            return;
        const auto channel = inputChannels[(size_t) id - 1];
        const auto name = channelName(channel);
        if (!name || !host.setInputChannel)
            return;
        host.setInputChannel(channel);
        A11y::announce(*this, Lang::tr("Meter Suite input: ") + *name, false);
    };
    addChildComponent(inputList);
    setPlainLabel(postFaderLabel, Lang::tr("Post fader"), juce::Justification::centredRight);
    addChildComponent(postFaderLabel);

    setup(narrowerButton, juce::String::fromUTF8("\xe2\x88\x92"), Lang::tr("Narrower meters"));
    narrowerButton.setTooltip(VellHelp::winKeyNames(Lang::tr("Narrower meters (Ctrl -)")));
    narrowerButton.onClick = [this] { stepColumnWidth(-1); };
    setup(widerButton, "+", Lang::tr("Wider meters"));
    widerButton.setTooltip(VellHelp::winKeyNames(Lang::tr("Wider meters (Ctrl +)")));
    widerButton.onClick = [this] { stepColumnWidth(1); };
    setPlainLabel(hintLabel, VellHelp::winKeyNames(Lang::tr("Ctrl + / Ctrl - = meter width")),
                  juce::Justification::centredLeft);
    addAndMakeVisible(hintLabel);
}

void Content::setDocked(bool d)
{
    docked = d;
    pinBottomButton.setToggleState(docked, juce::dontSendNotification);
    onTopButton.setVisible(!docked);
    // Keyboard focus goes with docking because keyPressed answers the width keys just in that
    // state.
    setWantsKeyboardFocus(docked);
    resized();
}

// Layout string and panel list ------------------------------------------------------------------------

void Content::loadLayout(const juce::String& text)
{
    // Reads items such as large=0.450;w=20,20,30,30;fold=1 in any order. Unknown keys are skipped,
    // a missing key leaves its member as it was, and sizes are clamped because the text may hold
    // anything.
    for (const auto& item : juce::StringArray::fromTokens(text, ";", ""))
    {
        const int eq = item.indexOfChar('=');
        const auto key = eq < 0 ? item : item.substring(0, eq);
        const auto value = eq < 0 ? juce::String() : item.substring(eq + 1);
        if (key == "large")
        {
            const float v = (float) value.getDoubleValue();
            // 0 stands for an automatic height and must survive the clamp; text that is not a
            // number also reads as 0.
            largeShare = v > 0.0f ? std::clamp(v, 0.15f, 0.85f) : 0.0f;
        }
        else if (key == "spec")
            spectrumSplit = std::clamp((float) value.getDoubleValue(), 0.15f, 0.85f);
        else if (key == "w")
        {
            const auto numbers = juce::StringArray::fromTokens(value, ",", "");
            // An empty entry keeps the weight already there, so 20,,30 changes the first and
            // third.
            for (int i = 0; i < std::min(5, numbers.size()); ++i)
                if (numbers[i].trim().isNotEmpty())
                    weights[(size_t) i] = std::clamp(numbers[i].getIntValue(), 0, 400);
        }
        else if (key == "cardw")
        {
            const int v = value.getIntValue();
            cardWidth = v > 0 ? std::clamp(v, 290, 2000) : 0;
        }
        else if (key == "fold")
            folded = value.getIntValue() != 0;
        else if (key == "levelw")
            levelWidth = std::clamp(value.upToFirstOccurrenceOf(",", false, false).getIntValue(), 100, 2000);
        else if (key == "folda")
            largeSpectrumFolded = value.getIntValue() != 0;
        else if (key == "foldg")
            largeSpectrogramFolded = value.getIntValue() != 0;
        else if (key == "upl")
            levelUp = value.getIntValue() != 0;
        else if (key == "upf")
            fieldUp = value.getIntValue() != 0;
        else if (key == "led")
            led = value.getIntValue() != 0;
    }
}

// Takes the current weights from the boxes first, as dragging a divider changes them there, and
// that is why this is not const. The keys must match those loadLayout knows.
juce::String Content::layoutString()
{
    for (int i = 0; i < numPanels; ++i)
        if (box(i) != nullptr)
            weights[(size_t) i] = box(i)->weight;
    juce::StringArray w;
    for (int v : weights)
        w.add(juce::String(v));
    return "large=" + juce::String(largeShare, 3) + ";spec=" + juce::String(spectrumSplit, 3) +
           ";w=" + w.joinIntoString(",") + ";cardw=" + juce::String(cardWidth) + ";fold=" + bit(folded) +
           ";levelw=" + juce::String(levelWidth) + ";folda=" + bit(largeSpectrumFolded) +
           ";foldg=" + bit(largeSpectrogramFolded) + ";upl=" + bit(levelUp) + ";upf=" + bit(fieldUp) +
           ";led=" + bit(led);
}

void Content::saveLayout()
{
    if (host.saveSizes)
        host.saveSizes(layoutString());
}

juce::String Content::panelListString() const
{
    // With the panels open and loudness and level pinned, the result is "open,num,level," with a
    // comma after the last word too.
    juce::String text = panelsOpen ? "open," : "";
    for (int i = 0; i < numPanels; ++i)
        if (panelPinned(i))
            text << panelKeys[i] << ",";
    return text;
}

void Content::savePanelList()
{
    if (host.savePanels)
        host.savePanels(panelListString());
}

// Panels -------------------------------------------------------------------------------------------------

bool Content::panelPinned(int index) const
{
    return box(index) != nullptr && box(index)->pinned;
}

int Content::visiblePanelCount() const
{
    // Counts what is pinned, so the small spectrum is included even while the large view keeps it
    // hidden.
    int n = 0;
    for (int i = 0; i < numPanels; ++i)
        n += panelPinned(i) ? 1 : 0;
    return n;
}

// Creates the box for a panel once; with a box already there the call does nothing and pinned is
// ignored. The body asks for the active suite through a function, so it can follow a change of
// suite.
void Content::setPanel(int index, bool pinned)
{
    if (box(index) != nullptr)
        return;
    auto body = std::make_unique<PartBody>(
        panelParts[index], [this] { return activeSuite(); }, listedSuites());
    // A stored weight of 0 is replaced with the default, so a new box starts with some height to
    // share.
    const int stored = weights[(size_t) index];
    boxes[(size_t) index] = std::make_unique<PanelBox>(panelTitle(index), std::move(body),
                                                       stored > 0 ? stored : defaultWeight(index), pinned);
    juce::Component::SafePointer<Content> self(this);
    box(index)->onMove = [self, index](bool up)
    {
        if (self != nullptr)
            self->movePanel(index, up);
    };
    panelInner.addAndMakeVisible(*box(index));
    refreshInputList();
}

// Level and stereo field alone can change rows. A request for the row a panel is already in ends
// early, without saving or announcing.
void Content::movePanel(int index, bool up)
{
    bool& flag = index == 1 ? levelUp : fieldUp;
    if (index != 1 && index != 3)
        return;
    if (flag == up)
        return;
    flag = up;
    saveLayout();
    resized();
    A11y::announce(*this, panelTitle(index) + Lang::tr(up ? " moved up" : " moved down"), false);
}

juce::PopupMenu Content::panelsMenu() const
{
    juce::PopupMenu menu;
    // Item ids start at 100 so that panel 0 is not mistaken for the 0 of a dismissed menu. The
    // small spectrum comes last and is disabled while the large view shows a wide one.
    for (int index : {0, 1, 3, 2})
    {
        const bool spectrumBlocked = index == 2 && largeView != nullptr;
        menu.addItem(100 + index, index == 2 ? Lang::tr("Spectrum (small)") : panelTitle(index),
                     !spectrumBlocked, !spectrumBlocked && panelPinned(index));
    }
    return menu;
}

void Content::showPanelsMenu()
{
    juce::Component::SafePointer<Content> self(this);
    panelsMenu().showMenuAsync(juce::PopupMenu::Options()
                                   .withTargetComponent(&panelsButton)
                                   .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()),
                               [self](int id)
                               {
                                   if (self != nullptr && id >= 100 && id < 100 + numPanels)
                                       self->panelChosen(id - 100);
                               });
}

void Content::panelChosen(int index)
{
    if (auto* b = box(index))
    {
        b->pinned = !b->pinned;
        b->resized();
    }
    else
        setPanel(index, true);
    // Hiding the last panel also closes the column, and showing the first opens it again.
    panelsOpen = visiblePanelCount() > 0;
    panelsButton.setToggleState(panelsOpen, juce::dontSendNotification);
    savePanelList();
    refreshInputList();
    resized();
    if (onSizeChanged)
        onSizeChanged();
    A11y::announce(*this, panelTitle(index) + Lang::tr(panelPinned(index) ? " shown" : " hidden"), false);
}

// Prefers the suite the host names, then the first listed one pinned to the sidebar, then the
// first listed. Returns null when there is none, so callers have to check, as panelHeight and
// layoutLarge do.
MeterSuiteEffect* Content::activeSuite() const
{
    if (auto* s = host.meterSuite ? host.meterSuite() : nullptr)
        return s;
    const auto live = listedSuites().suites();
    for (auto* s : live)
        if (s->getParam(MeterSuite::pinToSidebar) > 0.5f)
            return s;
    return live.empty() ? nullptr : live.front();
}

// Large view ---------------------------------------------------------------------------------------------

void Content::setLarge(bool on, bool byUser)
{
    largeButton.setToggleState(on, juce::dontSendNotification);
    if (on && largeView == nullptr)
    {
        largeView = std::make_unique<LargeView>([this] { return activeSuite(); });
        // The stored split and folds are applied before the handlers are attached, so restoring
        // them does not write the layout back.
        largeView->setSplit(spectrumSplit);
        largeView->setFolded(largeSpectrumFolded, largeSpectrogramFolded);
        largeView->onSplitChanged = [this](float split)
        {
            spectrumSplit = split;
            saveLayout();
        };
        largeView->onFoldChanged = [this](bool spectrum, bool spectrogram)
        {
            largeSpectrumFolded = spectrum;
            largeSpectrogramFolded = spectrogram;
            saveLayout();
        };
        addAndMakeVisible(*largeView);
        // panelColumn spans the same area in layoutLarge, so the view goes beneath it; on top, it
        // would cover the panels.
        largeView->toBehind(&panelColumn);
    }
    else if (!on)
        largeView.reset();
    refreshInputList();
    if (byUser)
    {
        if (host.saveLarge)
            host.saveLarge(on);
        if (onLargeChanged)
            onLargeChanged(on);
        A11y::announce(*this, Lang::tr(on ? "Large view on" : "Large view off"), false);
    }
}

// Input list, columns, selection ----------------------------------------------------------------------------

void Content::refreshInputList()
{
    // Refilled without notifications; otherwise setting the selection would run onChange and send
    // the input back to the host.
    inputList.clear(juce::dontSendNotification);
    const auto current = host.inputChannel ? host.inputChannel() : std::nullopt;
    inputChannels = host.channels ? host.channels() : std::vector<ChannelKey>();
    for (size_t i = 0; i < inputChannels.size(); ++i)
    {
        const auto name = channelName(inputChannels[i]).value_or(juce::String());
        // A channel without a name is left out, yet the ids still follow the position in
        // inputChannels, which onChange relies on.
        if (name.isNotEmpty())
            inputList.addItem(name, (int) i + 1);
        if (inputChannels[i] == current)
            inputList.setSelectedId((int) i + 1, juce::dontSendNotification);
    }
    lastInput = current;
    const bool show = (bool) host.meterSuite && !inputChannels.empty() &&
                      (largeView != nullptr || (panelsOpen && visiblePanelCount() > 0));
    inputList.setVisible(show);
    postFaderLabel.setVisible(show);
    lastSuiteCount = (int) listedSuites().suites().size();
    resized();
}

// No mixer gives an empty name; no value is what callers take to mean that the channel has gone.
std::optional<juce::String> Content::channelName(ChannelKey channel) const
{
    if (host.mixer == nullptr)
        return juce::String();
    return host.mixer->channelName(channel.first, channel.second);
}

std::vector<ChannelKey> Content::visibleChannels() const
{
    std::vector<ChannelKey> out;
    if (host.channels)
        for (const auto& channel : host.channels())
            if (host.mixer == nullptr || host.mixer->channelShown(channel.first, channel.second))
                out.push_back(channel);
    return out;
}

void Content::rebuildColumns()
{
    builtChannels = visibleChannels();
    // Forgets selected channels that are no longer shown, so a source change cannot reach one of
    // them through the selection.
    selection.erase(std::remove_if(selection.begin(), selection.end(),
                                   [this](ChannelKey s) {
                                       return std::find(builtChannels.begin(), builtChannels.end(), s) ==
                                              builtChannels.end();
                                   }),
                    selection.end());
    // New columns start with a fresh peak hold, and a source menu still open loses its column.
    columns.clear();
    builtNames.clear();
    for (size_t i = 0; i < builtChannels.size(); ++i)
    {
        builtNames.add(channelName(builtChannels[i]).value_or(juce::String()));
        columns.push_back(std::make_unique<Column>(*this, builtChannels[i], builtNames[(int) i], (int) i));
        holder.addAndMakeVisible(*columns.back());
    }
    if (!inputList.isPopupActive())
        refreshInputList();
    // The first build, from the constructor, sets a starting size, which runs resized; later
    // builds keep the size and let the owner react.
    if (!builtBefore)
    {
        builtBefore = true;
        setSize(preferredWidth(), 300);
    }
    else
    {
        resized();
        if (onSizeChanged)
            onSizeChanged();
    }
}

bool Content::isSelected(ChannelKey channel) const
{
    return std::find(selection.begin(), selection.end(), channel) != selection.end();
}

void Content::toggleSelected(ChannelKey channel)
{
    if (isSelected(channel))
        selection.erase(std::remove(selection.begin(), selection.end(), channel), selection.end());
    else
        selection.push_back(channel);
}

void Content::clearSelection()
{
    if (selection.empty())
        return;
    selection.clear();
    A11y::announce(*this, Lang::tr("Selection cleared"), false);
}

// Width --------------------------------------------------------------------------------------------------

void Content::setColumnWidth(int width)
{
    columnWidth = std::clamp(width, 30, 180);
    if (host.saveColumnWidth)
        host.saveColumnWidth(columnWidth);
    resized();
    if (onSizeChanged)
        onSizeChanged();
    A11y::announce(*this, Lang::tr("Meter width ") + juce::String(columnWidth), false);
}

// Counts from the largest step not above the current width: from 80, one step up gives 90 and one
// down gives 62. At either end the width stays put.
void Content::stepColumnWidth(int steps)
{
    constexpr int count = (int) std::size(widthSteps);
    int current = 0;
    for (int i = 0; i < count; ++i)
        if (widthSteps[i] <= columnWidth)
            current = i;
    setColumnWidth(widthSteps[std::clamp(current + steps, 0, count - 1)]);
}

bool Content::handleWidthKey(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (!mods.isCtrlDown() && !mods.isCommandDown())
        return false;
    const auto c = key.getTextCharacter();
    const int code = key.getKeyCode();
    // The character may arrive as text or as the key code while Ctrl is held, so either will do.
    auto is = [&](juce::juce_wchar ch) { return c == ch || code == (int) ch; };
    if (is('+') || is('='))
        stepColumnWidth(1);
    else if (is('-') || is('_'))
        stepColumnWidth(-1);
    else if (is('0'))
        setColumnWidth(74);
    else
        return false;
    return true;
}

int Content::preferredWidth() const
{
    const int P = panelsOpen && visiblePanelCount() > 0 ? panelColumnWidth : 0;
    // The difference of 80 is the On top button, absent when docked, and 212 is the input list,
    // its label and a gap: 140 + 66 + 6.
    const int T = (docked ? 350 : 430) + (inputList.isVisible() ? 212 : 0);
    const int cw = std::clamp(columnWidth, 30, 180);
    // Eight columns of 74 ask for 592 + 16 = 608, which beats a toolbar of 430; panels are added
    // beside that, and panelsWidth can demand more when the large view is on.
    return std::max(panelsWidth(), P + std::max(cw * (int) columns.size() + 16, T));
}

// Layout, paint, input -----------------------------------------------------------------------------------

void Content::layoutToolbar(int W, int H)
{
    const int y = H - 28;
    int right = W - 8;
    const int leftEdge = 8;
    auto place = [&](juce::Component& c, int w)
    {
        // Buttons are placed from the right edge inwards and take what is left, so in a narrow
        // strip the later ones shrink to nothing instead of overlapping.
        w = std::min(w, std::max(0, right - leftEdge));
        c.setBounds(right - w, y, w, 24);
        right -= w;
    };
    auto gap = [&](int g) { right = std::max(leftEdge, right - g); };
    onTopButton.setVisible(!docked);
    if (!docked)
        place(onTopButton, 80);
    place(pinBottomButton, 96);
    gap(4);
    place(largeButton, 66);
    gap(4);
    place(panelsButton, 104);
    gap(6);
    if (inputList.isVisible())
    {
        place(inputList, 140);
        place(postFaderLabel, 66);
        gap(6);
    }
    int x = 8;
    auto fromLeft = [&](juce::Component& c, int w)
    {
        w = std::max(0, std::min(w, right - x));
        c.setBounds(x, y, w, 24);
        x += w;
    };
    fromLeft(narrowerButton, 26);
    x += 2;
    fromLeft(widerButton, 26);
    x += 6;
    fromLeft(hintLabel, right - x);
}

void Content::resized()
{
    const int W = getWidth(), H = getHeight();
    layoutToolbar(W, H);
    largeHeightGrab.setVisible(largeView != nullptr && !folded);
    spectrumHeightGrab.setVisible(false);
    spectrumWidthGrab.setVisible(false);
    levelWidthGrab.setVisible(false);
    const bool panelsShown = panelsOpen && visiblePanelCount() > 0;
    panelColumn.setVisible(panelsShown);
    const int above = std::max(0, H - toolbarHeight);
    int restWidth = W;
    // In the compact view the panels take a column off the right. In the large view they lie
    // within the area that layoutLarge divides, so the width is not reduced.
    if (largeView == nullptr && panelsShown)
    {
        panelColumn.setBounds(W - panelColumnWidth, 0, panelColumnWidth, above);
        panelInner.setBounds(panelColumn.getLocalBounds());
        layoutPanels();
        restWidth = W - panelColumnWidth;
    }
    const int foldHeight = std::min(22, above);
    foldBar.setBounds(8, 3, std::max(0, restWidth - 16), std::max(0, foldHeight - 6));
    const juce::Rectangle<int> area{0, foldHeight, std::max(0, restWidth), std::max(0, above - foldHeight)};
    const auto columnArea = largeView != nullptr ? layoutLarge(area) : area;

    // The layout just done can change the width needed, for instance when narrowLevel flips. The
    // owner is told later because it may resize this component, which would re-enter resized;
    // storing the value first keeps the same width from being posted again.
    if (panelsShown && preferredWidth() != cachedPreferredWidth)
    {
        cachedPreferredWidth = preferredWidth();
        juce::Component::SafePointer<Content> self(this);
        juce::MessageManager::callAsync(
            [self]
            {
                if (self != nullptr && self->onSizeChanged)
                    self->onSizeChanged();
            });
    }

    viewport.setVisible(!folded);
    if (folded)
        return;
    viewport.setBounds(columnArea);
    const int cw = std::clamp(columnWidth, 30, 180), n = (int) columns.size();
    // Five columns of 74 in a viewport 600 wide leave holder at 600 and start at (600 - 370) / 2 =
    // 115. Ten need 756, so holder grows, and the scroll bar's thickness comes off the height.
    const int holderWidth = std::max(viewport.getWidth(), cw * n + 16);
    const int scroll = holderWidth > viewport.getWidth() ? viewport.getScrollBarThickness() : 0;
    const int holderHeight = std::max(120, viewport.getHeight() - scroll);
    holder.setSize(holderWidth, holderHeight);
    const int x0 = std::max(8, (holderWidth - cw * n) / 2);
    for (int i = 0; i < n; ++i)
        columns[(size_t) i]->setBounds(x0 + i * cw, 2, cw, holderHeight - 8);
}

void Content::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(stripBackground));
}

void Content::mouseDown(const juce::MouseEvent&)
{
    clearSelection();
}

bool Content::keyPressed(const juce::KeyPress& key)
{
    // In a floating strip the width keys still work while a column has the focus, since Column
    // asks handleWidthKey itself.
    return docked && handleWidthKey(key);
}

void Content::toggleFold()
{
    folded = !folded;
    foldBar.setFolded(folded);
    saveLayout();
    resized();
    A11y::announce(*this, Lang::tr(folded ? "Channel meters folded" : "Channel meters shown"), false);
}

void Content::timerCallback()
{
    ++tickA;
    ++tickB;
    // About twice a second, and not while the list is open, as refilling would disturb the user's
    // choice.
    if (tickA % 15 == 0 && !inputList.isPopupActive())
    {
        const auto input = host.inputChannel ? host.inputChannel() : std::nullopt;
        if ((int) listedSuites().suites().size() != lastSuiteCount || input != lastInput)
            refreshInputList();
    }
    // Follows the style chosen in the suite the host names and stores it, so the next start
    // restores it.
    if (tickB % 10 == 0)
        if (auto* s = host.meterSuite ? host.meterSuite() : nullptr)
            if ((s->getParam(MeterSuite::meter) > 0.5f) != led)
            {
                led = !led;
                saveLayout();
            }
    if (largeView != nullptr && panelsOpen && visiblePanelCount() > 0)
    {
        // Packs the settings that decide panel widths and heights: 1 for the narrow meter style, 2
        // for a hidden level part, 4 for a hidden field part. A narrow style with the field hidden
        // gives 5, and a new value reruns the layout.
        int key = 0;
        if (auto* s = activeSuite())
        {
            const int hidden = (int) std::nearbyint(s->getParam(MeterSuite::hiddenParts));
            key = (s->getParam(MeterSuite::meter) > 0.5f ? 1 : 0) | ((hidden & 2) != 0 ? 2 : 0) |
                  ((hidden & 8) != 0 ? 4 : 0);
        }
        if (key != cachedStyleKey)
        {
            cachedStyleKey = key;
            resized();
        }
    }
    if (tickB % 10 == 0)
    {
        const auto now = visibleChannels();
        bool differs = now != builtChannels;
        // A rename alone also calls for a rebuild. Indexing builtNames stays in range because the
        // channel lists are equal whenever this loop runs.
        for (size_t i = 0; !differs && i < now.size(); ++i)
            differs = channelName(now[i]).value_or(juce::String()) != builtNames[(int) i];
        if (differs)
            rebuildColumns();
    }
    // Bars move on every tick, the readout text on every eighth, about four times a second.
    const bool readouts = tickB % 8 == 0;
    for (auto& c : columns)
        c->update(readouts);
}
} // namespace MeterStripUi
