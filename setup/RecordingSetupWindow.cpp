/*
 * Shows the recording settings in a window and passes each choice on to the host's callbacks.
 * Values come in through refresh(), which a 500 ms timer repeats while the window is visible, and
 * go out through the controls' click and change handlers. The refreshing flag keeps the two
 * directions apart: a handler that finds it set does not call the host. The constructor makes the
 * row labels before it sets the size, because resized() reaches them by index, and paint() draws
 * the panels whose rectangles resized() has stored.
 */
#include "setup/RecordingSetupWindow.h"

#include "app/DesktopWhileShown.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/TextUtil.h"
#include "app/Theme.h"

namespace
{
// Both radio sets are children of the same component, so they need different ids; with one shared
// id, picking a format would switch off the armed-channels choice.
constexpr int armedGroup = 4712, formatGroup = 4711;
const juce::Colour retroOnColour{0xff3fa03f};

// The title is what a screen reader announces. A plain Component has no tooltip setter, hence the
// cast; a component without one just gets the title.
void describe(juce::Component& c, const char* title, const char* tip)
{
    c.setTitle(Lang::tr(title));
    if (auto* client = dynamic_cast<juce::SettableTooltipClient*>(&c))
        client->setTooltip(Lang::tr(tip));
}
} // namespace

// Zero has to be tested first, since 0 % 60 is 0 and would end up as "0 hours". Whole hours are
// shown as hours and the rest as minutes: 90 gives "90 minutes", 60 gives "1 hour", 240 gives "4
// hours".
juce::String RecordingSetupWindow::Content::maxTimeText(int minutes)
{
    if (minutes == 0)
        return Lang::tr("No limit (until the disk is down to 20 GB free)");
    if (minutes % 60 != 0)
        return juce::String(minutes) + Lang::tr(" minutes");
    if (minutes == 60)
        return "1" + Lang::tr(" hour");
    return juce::String(minutes / 60) + Lang::tr(" hours");
}

RecordingSetupWindow::Content::Content(RecordingSetupHost h) : host(std::move(h))
{
    // The order matters: resized() places entries 0 to 3 in the recorder panel, 4 beside the
    // retrospective switch and 5 beside the outputs button.
    for (const char* text : {"Armed channels", "Recording format", "Maximum record time", "Recording folder",
                             "Keep the last 5 minutes", "Media output"})
    {
        auto* label = rowLabels.add(new juce::Label(juce::String(), Lang::tr(text)));
        label->setFont(juce::Font(14.0f));
        label->setColour(juce::Label::textColourId, Theme::textNormal);
        // Screen readers skip the row labels, as the controls carry their own titles from
        // describe().
        label->setAccessible(false);
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(label);
    }
    note.setText(Lang::tr("Always listening. Save it with a right-click on REC in the Media window."),
                 juce::dontSendNotification);
    note.setFont(juce::Font(12.0f));
    note.setColour(juce::Label::textColourId, Theme::textDim);
    note.setJustificationType(juce::Justification::centredRight);
    note.setAccessible(false);
    note.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(note);

    folderPath.setFont(juce::Font(13.0f));
    folderPath.setColour(juce::Label::textColourId, Theme::textNormal);
    folderPath.setColour(juce::Label::backgroundColourId, juce::Colour(0xff101014));
    folderPath.setBorderSize(juce::BorderSize<int>(0, 8, 0, 8));
    describe(folderPath, "Recording folder", "Where the recordings are saved.");
    addAndMakeVisible(folderPath);

    auto radio =
        [this](juce::ToggleButton& b, const char* text, int group, const char* title, const char* tip)
    {
        b.setButtonText(Lang::tr(text));
        b.setRadioGroupId(group, juce::dontSendNotification);
        b.setClickingTogglesState(true);
        describe(b, title, tip);
        addAndMakeVisible(b);
    };
    radio(
        perChannel, "One file per channel", armedGroup, "Armed channels: one file per channel",
        "Every armed channel (REC key of the channel) is recorded to its own file, named after the channel.");
    radio(stereoFile, "One stereo file", armedGroup, "Armed channels: one stereo file",
          "The armed channels are mixed into one stereo file. Nothing armed = the Master is recorded.");
    radio(wavFloat, "WAV (32 bit float)", formatGroup, "Recording format WAV 32 bit float",
          "Record to a WAV file, 32 bit float (retrospective takes and Sample Pads).");
    radio(wav24, "WAV (24 bit)", formatGroup, "Recording format WAV 24 bit", "Record to a WAV file, 24 bit.");
    radio(aiff24, "AIFF (24 bit)", formatGroup, "Recording format AIFF 24 bit",
          "Record to an AIFF file, 24 bit.");

    // A radio click also notifies the button that is being switched off, so the handler goes on
    // only if its own button is now on. Without that test one click would send both true and false
    // to the host.
    auto multitrackChoice = [this](bool perFile)
    {
        if (refreshing || !host.setMultitrack)
            return;
        if ((perFile ? perChannel : stereoFile).getToggleState())
            host.setMultitrack(perFile);
    };
    perChannel.onClick = [multitrackChoice] { multitrackChoice(true); };
    stereoFile.onClick = [multitrackChoice] { multitrackChoice(false); };
    // The two WAV buttons set two host values, the sample format and "not AIFF". The AIFF button
    // leaves the float setting alone, so the host can report both AIFF and float; refresh() lets
    // AIFF win then.
    auto wavChoice = [this](juce::ToggleButton& b, bool asFloat)
    {
        if (refreshing || !b.getToggleState())
            return;
        if (host.setFloat32)
            host.setFloat32(asFloat);
        if (host.setAiff)
            host.setAiff(false);
    };
    wavFloat.onClick = [this, wavChoice] { wavChoice(wavFloat, true); };
    wav24.onClick = [this, wavChoice] { wavChoice(wav24, false); };
    aiff24.onClick = [this]
    {
        if (!refreshing && aiff24.getToggleState() && host.setAiff)
            host.setAiff(true);
    };

    describe(maxTime, "Maximum record time",
             "The longest take of the Recorder. The disk keeps 20 GB free in any case.");
    maxTime.onChange = [this]
    {
        // Item ids are the list index plus 1, because a ComboBox uses id 0 for "nothing selected".
        // With 0, 30, 60 listed, id 3 gives index 2 and so 60 minutes; no selection gives -1 and
        // is ignored.
        const int index = maxTime.getSelectedId() - 1;
        if (!refreshing && host.setMaxMinutes && index >= 0 && index < (int) listedMinutes.size())
            host.setMaxMinutes(listedMinutes[(size_t) index]);
    };
    addAndMakeVisible(maxTime);

    choose.setButtonText("Choose");
    describe(choose, "Choose the recording folder", "Choose another folder for the recordings.");
    choose.onClick = [this]
    {
        if (!refreshing && host.chooseFolder)
            host.chooseFolder();
    };
    addAndMakeVisible(choose);

    showFolder.setButtonText(Lang::tr("Show Recording Folder"));
    describe(showFolder, "Show the recording folder", "Opens the recording folder in the file manager.");
    showFolder.onClick = [this]
    {
        if (refreshing || !host.folder)
            return;
        const auto dir = host.folder();
        // Creating the folder first gives the file manager something to show when nothing has been
        // recorded yet; for an existing folder the call simply succeeds.
        if (dir.createDirectory().wasOk() && dir.isDirectory())
            dir.revealToUser();
    };
    addAndMakeVisible(showFolder);

    retro.setClickingTogglesState(true);
    describe(retro, "Retrospective Record, keeps the last 5 minutes",
             "Always listening: the last 5 minutes can be saved after they happened.");
    retro.onClick = [this]
    {
        const bool on = retro.getToggleState();
        // The caption follows the click at once instead of waiting for the next refresh, which
        // then shows whatever the host reports.
        retro.setButtonText(on ? juce::String("On") : Lang::tr("Off"));
        if (!refreshing && host.setRetroOn)
            host.setRetroOn(on);
    };
    addAndMakeVisible(retro);

    outputs.setButtonText(Lang::tr("Choose the outputs"));
    describe(outputs, "Media output",
             "Where the Media plays: only through a channel (INPUT Media), or also to hardware outputs.");
    outputs.onClick = [this]
    {
        if (refreshing || !host.outputsMenu)
            return;
        // The menu returns at once and answers later, when this component may be gone, so the
        // callback holds a SafePointer. A result of 0 means the menu was dismissed without a
        // choice.
        host.outputsMenu().showMenuAsync(
            juce::PopupMenu::Options().withTargetComponent(&outputs).withStandardItemHeight(
                TessaroLookAndFeel::bigMenuItemHeight()),
            [weak = juce::Component::SafePointer<Content>(this)](int result)
            {
                if (auto* content = weak.getComponent();
                    content != nullptr && result > 0 && content->host.outputChosen)
                    content->host.outputChosen(result);
            });
    };
    addAndMakeVisible(outputs);

    // Setting the size runs resized(), so the six row labels must exist by now.
    setSize(640, 408);
    refresh();
    startTimer(500);
}

// A timer that already runs is left alone, as starting it again would restart its interval and put
// off the next refresh.
void RecordingSetupWindow::Content::followChanges(bool follow)
{
    if (!follow)
        stopTimer();
    else if (!isTimerRunning())
        startTimer(500);
}

void RecordingSetupWindow::Content::rebuildMaxTimes(int minutes)
{
    // A stored length that the list does not offer is still the one the recorder keeps to, so it is
    // shown as its own entry rather than as another choice.
    auto wanted = host.maxMinutesChoices;
    // With 0, 30, 60, 120, 240 offered and 45 stored, 45 is added at the end and gets id 6. The
    // list starts afresh from the host's choices on each call, so the extra entry goes once
    // another length is stored.
    if (minutes > 0 && std::find(wanted.begin(), wanted.end(), minutes) == wanted.end())
        wanted.push_back(minutes);
    // This runs on every timer tick, so the box is cleared and filled only when the list differs
    // from the one shown.
    if (wanted != listedMinutes)
    {
        listedMinutes = wanted;
        maxTime.clear(juce::dontSendNotification);
        for (size_t i = 0; i < listedMinutes.size(); ++i)
            if (const auto text = maxTimeText(listedMinutes[i]); text.isNotEmpty())
                maxTime.addItem(text, (int) i + 1);
    }
    // A value that is not in the list, such as a negative one, selects the first entry.
    const auto at = std::find(listedMinutes.begin(), listedMinutes.end(), minutes);
    maxTime.setSelectedId(at != listedMinutes.end() ? (int) (at - listedMinutes.begin()) + 1 : 1,
                          juce::dontSendNotification);
}

void RecordingSetupWindow::Content::refresh()
{
    // Blocks the handlers' host calls for the whole update and restores the old value on leaving.
    // The controls are also set without notification, so showing a value does not write it back.
    const juce::ScopedValueSetter<bool> guard(refreshing, true);
    if (host.sources)
    {
        std::vector<int> ids;
        for (const auto& [name, id] : host.sources())
            ids.push_back(id);
        shownSourceIds = ids;
    }

    // Only the chosen button is set; its radio group switches the others off. A missing hook
    // counts as one stereo file.
    const bool multi = host.multitrack && host.multitrack();
    (multi ? perChannel : stereoFile).setToggleState(true, juce::dontSendNotification);
    perChannel.setEnabled((bool) host.setMultitrack);

    const bool isAiff = host.isAiff && host.isAiff();
    // Without a hook for it, float is taken as the default, unlike the other switches, which
    // default to off.
    const bool isFloat = !host.isFloat32 || host.isFloat32();
    (isAiff ? aiff24 : isFloat ? wavFloat : wav24).setToggleState(true, juce::dontSendNotification);

    rebuildMaxTimes(host.maxMinutes ? host.maxMinutes() : 0);

    // The path is compared first, so the label is not set again twice a second for nothing.
    if (host.folder)
        if (const auto path = host.folder().getFullPathName(); path != folderPath.getText())
            folderPath.setText(path, juce::dontSendNotification);

    const bool on = host.retroOn && host.retroOn();
    retro.setToggleState(on, juce::dontSendNotification);
    retro.setButtonText(on ? juce::String("On") : Lang::tr("Off"));
    retro.setColour(juce::ToggleButton::tickColourId, retroOnColour);
}

void RecordingSetupWindow::Content::resized()
{
    const int w = getWidth();
    // The control column starts at x 220 and ends 30 before the right edge: at the width of 640, a
    // is 390 and the column ends at 610.
    const int a = w - 250;
    sections[0] = {16, 16, w - 32, 168};
    sections[1] = {16, 196, w - 32, 66};
    sections[2] = {16, 274, w - 32, 66};
    const int rowYs[] = {40, 74, 108, 142};
    for (int i = 0; i < 4; ++i)
        rowLabels[i]->setBounds(30, rowYs[i], 190, 34);
    perChannel.setBounds(220, 42, a / 2, 30);
    stereoFile.setBounds(220 + a / 2, 42, a - a / 2, 30);
    // The float button gets two fifths for its longer text: 156 of 390, with 117 for each of the
    // others. The last one takes what is left after the division, so rounding leaves no gap at the
    // right.
    const int floatWidth = 2 * a / 5, rest = a - floatWidth;
    wavFloat.setBounds(220, 76, floatWidth, 30);
    wav24.setBounds(220 + floatWidth, 76, rest / 2, 30);
    aiff24.setBounds(220 + floatWidth + rest / 2, 76, rest - rest / 2, 30);
    maxTime.setBounds(220, 110, a, 30);
    const int chooseWidth = juce::jmin(a, 100);
    choose.setBounds(w - chooseWidth - 30, 144, chooseWidth, 30);
    // The path ends 8 pixels before the Choose button: at width 640, l is 290 and the label runs
    // from 220 to 502, with the button at 510. The limits keep widths from going negative in a
    // narrow component.
    const int l = juce::jmax(0, a - 100);
    folderPath.setBounds(220, 144, l - juce::jmin(l, 8), 30);

    rowLabels[4]->setBounds(30, 220, 190, 34);
    retro.setBounds(220, 222, 70, 30);
    note.setBounds(retro.getRight() + 12, 220, w - 70 - 220 - 42, 34);

    rowLabels[5]->setBounds(30, 298, 190, 34);
    outputs.setBounds(220, 300, a, 30);
    showFolder.setBounds(w - 206, 352, 190, 30);
}

void RecordingSetupWindow::Content::paint(juce::Graphics& g)
{
    g.fillAll(Theme::stripAreaBg);
    // Headings and sections are matched by index, so a new panel needs an entry here, a rectangle
    // in resized() and a larger array.
    const char* headings[] = {"RECORDER", "RETROSPECTIVE RECORD", "PLAYER"};
    for (int i = 0; i < 3; ++i)
    {
        Theme::paintPanel(g, sections[i], 7.0f);
        g.setColour(Theme::textDim);
        g.setFont(juce::Font(11.0f, juce::Font::bold));
        g.drawText(TextUtil::headingCase(Lang::tr(headings[i])), sections[i].getX() + 14,
                   sections[i].getY() + 6, 300, 14, juce::Justification::centredLeft);
    }
}

RecordingSetupWindow::RecordingSetupWindow(RecordingSetupHost host)
    : juce::DocumentWindow(Lang::tr("Recording"), Theme::bodyBg, juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar(true);
    // The window owns the content and takes its size from it, which works because the Content
    // constructor has already set one.
    setContentOwned(new Content(std::move(host)), true);
    setResizable(false, false);
}

bool RecordingSetupWindow::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Alt is ruled out so that Ctrl+Alt+W, which some keyboards send for AltGr+W, does not close
    // the window.
    if ((key.getKeyCode() == 'W' || key.getKeyCode() == 'w') && (mods.isCtrlDown() || mods.isCommandDown()) &&
        !mods.isAltDown())
    {
        closeButtonPressed();
        return true;
    }
    return juce::DocumentWindow::keyPressed(key);
}

void RecordingSetupWindow::visibilityChanged()
{
    juce::DocumentWindow::visibilityChanged();
    // The cast gives null when no content is set yet, so an early visibility change does no harm.
    if (auto* c = dynamic_cast<Content*>(getContentComponent()))
        c->followChanges(isVisible());
    if (!isVisible())
        return;
    // Focus needs a component that is on screen, so it is taken from a later message, after the
    // current show call has finished. The window may be deleted before that, hence the
    // SafePointer.
    juce::MessageManager::callAsync(
        [weak = juce::Component::SafePointer<RecordingSetupWindow>(this)]
        {
            auto* window = weak.getComponent();
            if (window == nullptr)
                return;
            auto& c = window->content();
            if (c.perChannel.isShowing())
                c.perChannel.grabKeyboardFocus();
            else if (c.wav24.isShowing())
                c.wav24.grabKeyboardFocus();
        });
}

void RecordingSetupWindow::setVisible(bool shouldBeVisible)
{
    // The lambda names the base class version on purpose; a plain setVisible(shown) would come
    // back to this override and recurse.
    DesktopWhileShown::setVisible(*this, shouldBeVisible,
                                  [this](bool shown) { juce::DocumentWindow::setVisible(shown); });
}
