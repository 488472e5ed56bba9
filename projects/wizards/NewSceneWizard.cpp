/*
 * Builds the New Scene dialog and turns its fields into a NewSceneRequest. The chosen start card
 * decides which fields are shown and what the source list holds, through updateForStart. The
 * preview has no state of its own: it is painted from the controls, so their handlers mostly just
 * repaint. Combo box ids carry the meaning of a choice, and request decodes them. Create and
 * Return deliver the request through closeAndDeliver, while Cancel and Escape go to close, which
 * passes none on.
 */
#include "projects/wizards/NewSceneWizard.h"

#include "app/Lang.h"
#include "app/TextUtil.h"
#include "app/Theme.h"
#include "engine/IoRouting.h"
#include "projects/wizards/IoRows.h"
#include "projects/wizards/StartCards.h"
#include "projects/wizards/SwitchButton.h"
#include "projects/wizards/WizardPage.h"

namespace
{
// Shared by the Mono and Stereo buttons, so that switching one on switches the other off.
constexpr int monoStereoGroup = 4711;
const juce::Colour createBlue(0xff3a67b8);

void styleEditor(juce::TextEditor& editor, float height)
{
    editor.setFont(juce::Font(height));
    // The top indent grows with the font: height 14 gives 6 pixels.
    editor.setIndents(8, juce::roundToInt(height * 0.45f));
    editor.setColour(juce::TextEditor::backgroundColourId, Theme::sectionBg);
    editor.setColour(juce::TextEditor::outlineColourId, Theme::sectionBorder);
    editor.setColour(juce::TextEditor::textColourId, Theme::textBright);
}

// Id 1 is the current value and value i gets id i + 2, so an untouched box can be told from a
// value picked on purpose. Empty values are skipped without shifting the ids after them.
void fillCurrentChoice(juce::ComboBox& box, const juce::StringArray& values, const juce::String& current)
{
    box.addItem(Lang::tr("Current  (") + current + ")", 1);
    for (int i = 0; i < values.size(); ++i)
        if (values[i].isNotEmpty())
            box.addItem(values[i], i + 2);
    box.setSelectedId(1, juce::dontSendNotification);
}

/** The New Scene wizard's content: start cards, name, source, hardware, port names, position, tempo and
    pads, with a preview of the choices. */
class Wizard : public WizardPage
{
public:
    // Sets initial values silently and leaves updateForStart to the end, when every control it
    // fills or hides has been set up.
    Wizard(NewSceneInfo infoIn, std::function<void(const NewSceneRequest&)> resultIn)
        : info(std::move(infoIn)), result(std::move(resultIn))
    {
        auto repaintMe = [this] { repaint(); };
        cards.onChange = [this](int) { updateForStart(); };
        addAndMakeVisible(cards);

        nameEditor.setText(info.defaultName, juce::dontSendNotification);
        nameEditor.setSelectAllWhenFocused(true);
        styleEditor(nameEditor, 14.0f);
        addAndMakeVisible(nameEditor);

        sourceList.onChange = [this]
        {
            updateDeleteButton();
            repaint();
        };
        addAndMakeVisible(sourceList);

        // Same id scheme as fillCurrentChoice: 1 keeps the current device, and device i has id i +
        // 2.
        hardwareBox.addItem(Lang::tr("Same as current  (") + info.hardwareText + ")", 1);
        hardwareBox.addSeparator();
        for (int i = 0; i < info.deviceNames.size(); ++i)
            if (info.deviceNames[i].isNotEmpty())
                hardwareBox.addItem(info.deviceNames[i], i + 2);
        hardwareBox.setSelectedId(1, juce::dontSendNotification);
        fillCurrentChoice(rateBox, info.sampleRates, info.currentRate);
        fillCurrentChoice(bufferBox, info.bufferSizes, info.currentBuffer);
        masterBox.addItem(Lang::tr("Default  (") + info.masterOutName + ")", 1);
        // Pairs are numbered from 1 and use their routing id as item id, so request can hand the
        // selected id on without a lookup. Id 1 is taken by the default entry.
        for (int n = 1; n <= info.outputPairLabels.size(); ++n)
            if (info.outputPairLabels[n - 1].isNotEmpty())
                masterBox.addItem(info.outputPairLabels[n - 1], IoRouting::outputPairId(n));
        masterBox.setSelectedId(1, juce::dontSendNotification);
        for (auto* box : {&hardwareBox, &rateBox, &bufferBox, &masterBox})
        {
            box->onChange = repaintMe;
            addAndMakeVisible(*box);
        }

        // Return in any port row creates the scene, as it does in the name and tempo fields.
        rows.fill([this] { create(); }, repaintMe, info);
        // IoRows has hooks for Return and text changes but none for Escape, so that is set on its
        // editors here. It has to come after fill, which creates them.
        for (auto* child : rows.getChildren())
            if (auto* editor = dynamic_cast<juce::TextEditor*>(child))
                editor->onEscapeKey = [this] { close(); };
        // The false keeps the viewport from deleting rows, which is a member of the wizard.
        rowsView.setViewedComponent(&rows, false);
        rowsView.setScrollBarsShown(true, false);
        rowsView.setScrollBarThickness(10);
        addAndMakeVisible(rowsView);

        monoButton.setButtonText(Lang::tr("Mono"));
        stereoButton.setButtonText(Lang::tr("Stereo"));
        for (auto* b : {&monoButton, &stereoButton})
        {
            b->setRadioGroupId(monoStereoGroup, juce::dontSendNotification);
            b->setClickingTogglesState(true);
            b->setColour(juce::TextButton::buttonOnColourId, createBlue);
            b->setColour(juce::TextButton::textColourOnId, juce::Colours::white);
            addAndMakeVisible(*b);
        }
        // Matches the mono rows that fill has just shown; being silent, it does not call showRows.
        monoButton.setToggleState(true, juce::dontSendNotification);
        monoButton.onClick = [this] { showRows(false); };
        stereoButton.onClick = [this] { showRows(true); };

        positionBox.addItem(Lang::tr("Right after the scene on display"), 1);
        positionBox.addItem(Lang::tr("At the end of the list"), 2);
        positionBox.setSelectedId(1, juce::dontSendNotification);
        positionBox.onChange = repaintMe;
        addAndMakeVisible(positionBox);

        tempoEditor.setText(juce::String(info.bpm, 1), juce::dontSendNotification);
        // Six characters of digits and points leave room for "120.5" and rule out a sign. The
        // range is applied later, in request.
        tempoEditor.setInputRestrictions(6, "0123456789.");
        tempoEditor.setJustification(juce::Justification::centred);
        styleEditor(tempoEditor, 13.0f);
        addAndMakeVisible(tempoEditor);
        for (auto* editor : {&nameEditor, &tempoEditor})
        {
            editor->onReturnKey = [this] { create(); };
            editor->onTextChange = repaintMe;
            editor->onEscapeKey = [this] { close(); };
        }

        for (auto* s : {&keepPads, &switchTo})
        {
            s->setToggleState(true, juce::dontSendNotification);
            s->onClick = repaintMe;
            addAndMakeVisible(*s);
        }

        deleteButton.setButtonText(Lang::tr("Delete template"));
        deleteButton.onClick = [this] { deleteSelectedTemplate(); };
        // Added hidden; updateDeleteButton shows it once a template is selected.
        addChildComponent(deleteButton);
        cancelButton.setButtonText(Lang::tr("Cancel"));
        cancelButton.onClick = [this] { close(); };
        createButton.setButtonText(Lang::tr("Create"));
        createButton.setColour(juce::TextButton::buttonColourId, createBlue);
        createButton.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        createButton.onClick = [this] { create(); };
        addAndMakeVisible(cancelButton);
        addAndMakeVisible(createButton);

        setTitles();
        // Calls resized, so it comes after the children have been added and the rows filled.
        setSize(820, 800);
        setWantsKeyboardFocus(true);
        updateForStart();
    }

    // Runs at start, on every card choice and after a template is deleted. It rebuilds the source
    // list, because the same id means a preset with one card and a scene with another.
    void updateForStart()
    {
        const int c = cards.getChosen();
        sourceList.clear(juce::dontSendNotification);
        if (c == StartCards::fromTemplate)
        {
            // Presets get id index + 1 and templates index + 101, so the id alone tells them apart
            // as long as there are at most 100 presets. The third preset is 3, the third template
            // 103.
            for (int i = 0; i < info.freshPresets.size(); ++i)
                if (info.freshPresets[i].isNotEmpty())
                    sourceList.addItem(info.freshPresets[i], i + 1);
            if (!info.templateNames.isEmpty())
            {
                sourceList.addSeparator();
                for (int i = 0; i < info.templateNames.size(); ++i)
                    if (info.templateNames[i].isNotEmpty())
                        sourceList.addItem(info.templateNames[i], i + 101);
            }
            // Selects the first preset, also after a deletion, when the template selected before
            // is gone.
            sourceList.setSelectedId(1, juce::dontSendNotification);
            sourceList.setEnabled(true);
            sourceList.setAlpha(1.0f);
        }
        else
        {
            for (int i = 0; i < info.sceneNames.size(); ++i)
                if (info.sceneNames[i].isNotEmpty())
                    sourceList.addItem(info.sceneNames[i], i + 1);
            // An activeIndex of 5 with three names selects id 3. Without names the inner jmax
            // keeps the upper limit at 0 instead of -1.
            sourceList.setSelectedId(
                1 + juce::jlimit(0, juce::jmax(0, info.sceneNames.size() - 1), info.activeIndex),
                juce::dontSendNotification);
            // A duplicate is made from the active scene, so the list just shows which one that is
            // and takes no input.
            sourceList.setEnabled(false);
            sourceList.setAlpha(0.5f);
        }
        sourceList.setVisible(c != StartCards::empty);
        // A duplicate takes all of these from its source, so the controls would have no effect
        // there.
        const bool hardware = c != StartCards::duplicate;
        for (juce::Component* comp : std::initializer_list<juce::Component*>{
                 &hardwareBox, &rateBox, &bufferBox, &masterBox, &rowsView, &tempoEditor, &keepPads,
                 &monoButton, &stereoButton})
            comp->setVisible(hardware);
        updateDeleteButton();
        // Headings, labels and preview are painted according to the card, so they change with it.
        repaint();
    }

    void updateDeleteButton()
    {
        // Ids above 100 are the user's templates; presets cannot be deleted.
        deleteButton.setVisible(cards.getChosen() == StartCards::fromTemplate &&
                                sourceList.getSelectedId() > 100);
    }

    void deleteSelectedTemplate()
    {
        const int id = sourceList.getSelectedId();
        // Turns away presets, an empty selection (id 0) and an index past the end of the list.
        if (id <= 100 || id - 101 >= info.templateNames.size())
            return;
        // A copy, so the name outlives the removal below.
        const auto name = info.templateNames[id - 101];
        if (info.deleteTemplate)
            info.deleteTemplate(name);
        // The wizard's own list has to shrink too. Later templates move down one place, so the
        // former id 103 becomes 102, and updateForStart rebuilds the box to match.
        info.templateNames.remove(id - 101);
        updateForStart();
    }

    // Feeds the painted hint only; create does not ask it. The comparison is case-sensitive, so
    // "Verse" and "verse" count as different names.
    bool nameExists() const
    {
        const auto name = nameEditor.getText().trim();
        return name.isNotEmpty() && info.sceneNames.contains(name);
    }

    // Used by both the preview and the request, so the name shown is the name delivered. Text of
    // spaces alone counts as empty and gives the default name.
    juce::String sceneName() const
    {
        const auto name = nameEditor.getText().trim();
        return name.isNotEmpty() ? name : info.defaultName;
    }

    // Empty text reads as 0, and "12.5.3" as 12.5, since reading stops at the second point.
    double typedTempo() const { return tempoEditor.getText().getDoubleValue(); }

    // Gives the preview's lines as label and value. The first line uses the scene name as its
    // label.
    std::vector<std::pair<juce::String, juce::String>> summaryRows() const
    {
        std::vector<std::pair<juce::String, juce::String>> list;
        const int c = cards.getChosen();
        const juce::String quote = "\"";
        if (c == StartCards::empty)
            list.push_back({sceneName(), Lang::tr("Empty scene (Master only)")});
        else if (c == StartCards::fromTemplate)
            list.push_back({sceneName(), Lang::tr("Template \"") + sourceList.getText() + quote});
        else
        {
            // The empty check comes first because jlimit needs an upper limit that is not below
            // the lower one, and size - 1 would be -1.
            const auto source =
                info.sceneNames.isEmpty()
                    ? juce::String()
                    : info.sceneNames[juce::jlimit(0, info.sceneNames.size() - 1, info.activeIndex)];
            list.push_back({sceneName(), Lang::tr("Identical copy of \"") + source + quote});
            list.push_back({"Position", positionBox.getText()});
            // Hardware, port names and tempo come from the source scene, so a duplicate has no
            // lines for them.
            return list;
        }
        // Item 1 reads "Current  (...)" or similar, so the bare value is shown in its place.
        const auto chosenOr = [](const juce::ComboBox& box, const juce::String& current)
        { return box.getSelectedId() == 1 ? current : box.getText(); };
        list.push_back({"Hardware", chosenOr(hardwareBox, info.hardwareText) + ",  " +
                                        chosenOr(rateBox, info.currentRate) + Lang::tr(",  buffer ") +
                                        chosenOr(bufferBox, info.currentBuffer)});
        // Counts the hidden rows as well, since their names are delivered too.
        const int n = rows.customNameCount();
        list.push_back(
            {"I/O names", n < 1 ? Lang::tr("default names (In 1, In 1-2, Out 1, Out 1-2)")
                                : juce::String(n) + Lang::tr(" renamed here, the rest default (In 1, "
                                                             "In 1-2, Out 1)")});
        list.push_back({"Tempo", juce::String(typedTempo(), 1) + " BPM"});
        return list;
    }

    // Reads every control afresh without changing any. Fields that do not apply to the chosen card
    // keep the defaults of NewSceneRequest.
    NewSceneRequest request() const
    {
        NewSceneRequest r;
        r.kind = cards.getChosen();
        const int id = sourceList.getSelectedId();
        if (r.kind == StartCards::duplicate)
            r.sourceIndex = info.activeIndex;
        else if (r.kind == StartCards::fromTemplate)
        {
            // Undoes the numbering of updateForStart: id 3 gives presetIndex 2, id 103 gives the
            // name of template 2.
            if (id < 101)
                r.presetIndex = id - 1;
            else if (id - 101 < info.templateNames.size())
                r.templateName = info.templateNames[id - 101];
        }
        r.name = sceneName();
        r.atEnd = positionBox.getSelectedId() == 2;
        r.switchTo = switchTo.getToggleState();
        // Returns before the hidden controls are read, so values set earlier under another card do
        // not slip into a duplicate.
        if (r.kind == StartCards::duplicate)
            return r;

        // Empty text stands for item 1, the current value, so the receiver can tell "not chosen"
        // from a value that happens to be the same.
        const auto chosenText = [](const juce::ComboBox& box)
        { return box.getSelectedId() >= 2 ? box.getText() : juce::String(); };
        r.hardware = chosenText(hardwareBox);
        r.sampleRate = chosenText(rateBox);
        r.bufferSize = chosenText(bufferBox);
        // 0 stands for the default master output; other values are output pair ids.
        r.masterOut = masterBox.getSelectedId() >= 2 ? masterBox.getSelectedId() : 0;
        // All four groups go along whichever is shown, so names typed under Stereo survive a
        // switch back to Mono.
        r.inputNames = rows.trimmedNames(IoRows::monoInputs);
        r.outputNames = rows.trimmedNames(IoRows::monoOutputs);
        r.inputPairNames = rows.trimmedNames(IoRows::inputPairs);
        r.outputPairNames = rows.trimmedNames(IoRows::outputPairs);
        // Brings any typed text into range: an empty field gives 30 and "999" gives 300.
        r.bpm = juce::jlimit(30.0, 300.0, typedTempo());
        r.keepPads = keepPads.getToggleState();
        return r;
    }

    void create() override { closeAndDeliver(result, request()); }

    void close() { closeDialog(); }

    // Passes focus given to the page on to the name field. JUCE expects a component to be showing
    // when it grabs focus, hence the check.
    void focusGained(FocusChangeType) override
    {
        if (nameEditor.isShowing())
            nameEditor.grabKeyboardFocus();
    }

    void focusFirstField() override { nameEditor.grabKeyboardFocus(); }

    void resized() override
    {
        // The left 220 pixels belong to the cards, and 24 stay free at the right. At width 820 the
        // fields are 576 wide.
        const int x0 = 220, w0 = getWidth() - 244, H = getHeight();
        cards.setBounds(10, 44, 176, 186);
        nameEditor.setBounds(x0, 94, w0, 30);
        sourceList.setBounds(x0, 154, w0 - 130, 28);
        deleteButton.setBounds(x0 + w0 - 120, 154, 120, 28);
        hardwareBox.setBounds(x0, 212, w0, 28);
        // Three equal boxes with 12 pixel gaps: 576 gives 184 each, at x 220, 416 and 612.
        const int t = (w0 - 24) / 3;
        rateBox.setBounds(x0, 262, t, 26);
        bufferBox.setBounds(x0 + t + 12, 262, t, 26);
        masterBox.setBounds(x0 + 2 * t + 24, 262, t, 26);
        monoButton.setBounds(x0 + w0 - 136, 306, 66, 22);
        stereoButton.setBounds(x0 + w0 - 70, 306, 70, 22);
        rowsView.setBounds(x0, 346, w0, 124);
        // 10 pixels narrower than the viewport, to leave room for its scroll bar. The height is
        // kept because IoRows sets it from its row count.
        rows.setBounds(rows.getX(), rows.getY(), w0 - 10, rows.getHeight());
        // Everything further down hangs on this edge, so changing the viewport's height moves it
        // along. With the bottom at 470, the position box sits at 510 and the preview at 594.
        const int below = rowsView.getBottom();
        positionBox.setBounds(x0, below + 40, 260, 28);
        switchTo.setBounds(x0 + 300, below + 46, 30, 16);
        tempoEditor.setBounds(x0 + 56, below + 80, 64, 26);
        keepPads.setBounds(x0 + 300, below + 86, 30, 16);
        preview = {x0, below + 124, w0, 104};
        const int cw = juce::jmin(w0, 96);
        createButton.setBounds(x0 + w0 - cw, H - 52, cw, 34);
        // Cancel ends 8 pixels left of Create: with w0 = 576, g is 472, so it spans 606 to 692 and
        // Create starts at 700. The jmin calls keep the widths from going negative in a narrow
        // window.
        const int g = w0 - cw - juce::jmin(w0 - cw, 8);
        const int cancelWidth = juce::jmin(g, 86);
        cancelButton.setBounds(x0 + g - cancelWidth, H - 52, cancelWidth, 34);
    }

    void paint(juce::Graphics& g) override
    {
        const int x0 = 220, w0 = getWidth() - 244, H = getHeight(), W = getWidth();
        const int c = cards.getChosen();
        const auto left = juce::Justification::centredLeft;
        // Labels are painted text placed from their control's position, so they follow whatever
        // resized does.
        const auto label = [&](const juce::String& text, int y)
        {
            g.setColour(Theme::textNormal);
            g.setFont(juce::Font(12.0f, juce::Font::bold));
            g.drawText(text, x0, y, 300, 16, left, true);
        };

        paintFrame(g, W, H);
        g.setColour(Theme::textDim);
        g.setFont(juce::Font(10.5f, juce::Font::bold));
        g.drawText(TextUtil::headingCase(Lang::tr("NEW SCENE")), 20, 16, 166, 14, left, true);
        g.setColour(Theme::textBright);
        g.setFont(juce::Font(20.0f, juce::Font::bold));
        g.drawText(StartCards::title(c), x0, 14, 360, 26, left, true);
        g.setColour(Theme::textDim);
        g.setFont(juce::Font(11.5f));
        g.drawText(StartCards::description(c), x0, 40, w0, 16, left, true);

        label(Lang::tr("Scene name"), nameEditor.getY() - 20);
        if (nameExists())
        {
            g.setColour(juce::Colour(0xffe08a6a));
            g.setFont(juce::Font(11.0f));
            g.drawText(Lang::tr("A scene with this name already exists"), x0 + 110, nameEditor.getY() - 20,
                       320, 16, left, true);
        }
        // An empty scene has no source, and its list is hidden, so the label goes too.
        if (c != StartCards::empty)
            label(c == StartCards::fromTemplate ? Lang::tr("Template") : Lang::tr("Copy of"),
                  sourceList.getY() - 20);

        if (c == StartCards::duplicate)
        {
            // The box fills the area left by the hidden hardware and port controls: with the
            // layout above it spans y 206 to 470.
            const int top = hardwareBox.getY() - 6;
            const int h = rowsView.getBottom() - hardwareBox.getY() + 6;
            paintBox(g, {x0, top, w0, h});
            g.setColour(Theme::textBright);
            g.setFont(juce::Font(15.0f, juce::Font::bold));
            g.drawText(Lang::tr("Identical copy"), x0, top + h / 2 - 30, w0, 24, juce::Justification::centred,
                       true);
            g.setColour(Theme::textDim);
            g.setFont(juce::Font(12.0f));
            g.drawFittedText(
                Lang::tr("Audio hardware, I/O names, channels, plug-ins and every setting come from "
                         "the source scene, unchanged."),
                x0 + 60, top + h / 2 - 2, juce::jmax(w0 - 120, 0), 44, juce::Justification::centredTop, 3);
        }
        else
        {
            label(Lang::tr("Audio hardware"), hardwareBox.getY() - 20);
            g.setFont(juce::Font(11.0f, juce::Font::bold));
            // Pairs each box with its untranslated caption; the loop translates it and paints it
            // 16 pixels above the box.
            const std::pair<juce::ComboBox*, const char*> small[] = {
                {&rateBox, "Sample rate"}, {&bufferBox, "Buffer size"}, {&masterBox, "Master output"}};
            for (const auto& [box, text] : small)
                g.drawText(Lang::tr(text), box->getX(), box->getY() - 16, box->getWidth(), 14, left, true);
            label(Lang::tr("I/O names"), rowsView.getY() - 36);
            g.setColour(Theme::textDim);
            g.setFont(juce::Font(10.5f, juce::Font::bold));
            const int half = (rowsView.getWidth() - 12) / 2;
            g.drawText(TextUtil::headingCase(Lang::tr("INPUTS")), rowsView.getX(), rowsView.getY() - 16, half,
                       14, left, true);
            g.drawText(TextUtil::headingCase(Lang::tr("OUTPUTS")), rowsView.getX() + half + 12,
                       rowsView.getY() - 16, half, 14, left, true);
        }
        // Position and switching apply to every kind of start, so these stay outside the duplicate
        // branch.
        label(Lang::tr("Insert"), positionBox.getY() - 20);
        g.setColour(Theme::textNormal);
        g.setFont(juce::Font(12.0f));
        g.drawText(Lang::tr("Switch to new scene"), switchTo.getRight() + 10, switchTo.getY() - 6, 160, 28,
                   left, true);
        if (c != StartCards::duplicate)
        {
            g.setFont(juce::Font(12.0f, juce::Font::bold));
            g.drawText(Lang::tr("Tempo"), tempoEditor.getX() - 56, tempoEditor.getY(), 52, 26, left, true);
            g.drawText(Lang::tr("BPM"), tempoEditor.getRight() + 6, tempoEditor.getY(), 40, 26, left, true);
            g.setFont(juce::Font(12.0f));
            g.drawText(Lang::tr("Keep Sample Pads kit"), keepPads.getRight() + 10, keepPads.getY() - 6, 160,
                       28, left, true);
        }
        paintPreview(g);
    }

    StartCards cards;
    juce::TextEditor nameEditor, tempoEditor;
    juce::ComboBox sourceList, hardwareBox, rateBox, bufferBox, masterBox, positionBox;
    juce::TextButton monoButton, stereoButton, deleteButton, cancelButton, createButton;
    IoRows rows;
    // Declared after rows, so it is destroyed first and never outlives the component it views.
    juce::Viewport rowsView;
    SwitchButton keepPads, switchTo;

private:
    void paintPreview(juce::Graphics& g)
    {
        paintBox(g, preview);
        const auto left = juce::Justification::centredLeft;
        g.setColour(Theme::textDim);
        g.setFont(juce::Font(10.0f, juce::Font::bold));
        g.drawText(TextUtil::headingCase(Lang::tr("PREVIEW")), preview.getX() + 12, preview.getY() + 8, 100,
                   12, left, true);
        const int inner = juce::jmax(preview.getWidth() - 24, 0);
        const int labelWidth = juce::jmin(inner, 92);
        int y = preview.getY() + 26;
        // The height left for lines, 104 - 26 = 78, holds four lines of 18, the most summaryRows
        // gives. Were there more, the jmin below would cut the last ones down to zero height.
        int room = juce::jmax(preview.getHeight() - 26, 0);
        for (const auto& [name, value] : summaryRows())
        {
            const int h = juce::jmin(18, room);
            room -= h;
            g.setColour(Theme::textBright);
            g.setFont(juce::Font(12.0f, juce::Font::bold));
            g.drawText(name, preview.getX() + 12, y, labelWidth, h, left, true);
            g.setColour(Theme::textNormal);
            g.setFont(juce::Font(12.0f));
            g.drawText(value, preview.getX() + 12 + labelWidth, y, inner - labelWidth, h, left, true);
            y += h;
        }
    }

    void showRows(bool stereo)
    {
        // Changes the height of rows; the viewport follows the size of its content by itself.
        rows.setStereo(stereo);
        repaint();
    }

    // The visible labels are only painted, so screen readers depend on these titles to name the
    // controls.
    void setTitles()
    {
        setTitle(Lang::tr("New Scene"));
        nameEditor.setTitle(Lang::tr("Scene name"));
        sourceList.setTitle(Lang::tr("Source scene or template"));
        hardwareBox.setTitle(Lang::tr("Audio hardware"));
        rateBox.setTitle(Lang::tr("Sample rate"));
        bufferBox.setTitle(Lang::tr("Buffer size"));
        masterBox.setTitle(Lang::tr("Master output"));
        rowsView.setTitle(Lang::tr("I/O names"));
        positionBox.setTitle(Lang::tr("Insert the new scene"));
        tempoEditor.setTitle(Lang::tr("Tempo in BPM"));
        keepPads.setTitle(Lang::tr("Keep Sample Pads kit"));
        switchTo.setTitle(Lang::tr("Switch to new scene"));
    }

    NewSceneInfo info;
    std::function<void(const NewSceneRequest&)> result;
    juce::Rectangle<int> preview;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Wizard)
};
} // namespace

void launchNewSceneWizard(juce::Component* parent, NewSceneInfo info,
                          std::function<void(const NewSceneRequest&)> onCreate)
{
    // The info is moved into the wizard, so deleting a template there alters the wizard's own
    // list, and the caller hears of it through deleteTemplate.
    WizardPage::launch(Lang::tr("New Scene"), new Wizard(std::move(info), std::move(onCreate)), parent);
}
