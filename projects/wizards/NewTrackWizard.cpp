/*
 * Collects, on one modal page, how many channels of each of five types to make and how they are
 * routed, then hands them over as one list of requests. A single set of controls serves all the
 * types: the row being edited lives in the controls, the others in the states array, and loadType
 * swaps them when another card is selected. Stored values of the edited row are stale until
 * commitType runs, so live counts are read through countOfRow. Create commits, builds the list,
 * checks it for a refusal and only then closes and delivers. The preview is worked out afresh from
 * the controls on every paint.
 */
#include "projects/wizards/NewTrackWizard.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TextUtil.h"
#include "app/Theme.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelNumbers.h"
#include "projects/wizards/AscendingIds.h"
#include "projects/wizards/SwitchButton.h"
#include "projects/wizards/TypeCards.h"
#include "projects/wizards/WizardPage.h"

namespace
{
// These numbers index both the states array and the cards, so they have to match the order of the
// rows behind channelTypeRow.
constexpr int rowAudio = 0, rowInstrument = 1, rowAux = 2, rowGroup = 3, rowMaster = 4;

// The one rule for which types have an input: it enables the input controls in loadType and
// filters the input fields of the requests in create.
bool takesInput(int row) noexcept
{
    return row == rowAudio || row == rowAux;
}

// A channel or group whose name comes back empty is left out of the list. The other ids do not
// shift, because the caller works each one out from its own index.
void addItemIfNamed(juce::ComboBox& box, const juce::String& text, int id)
{
    if (text.isNotEmpty())
        box.addItem(text, id);
}

/** The New Channel wizard's content: five type cards, routing and count controls for the selected
    type, a live preview and Create. */
class Wizard : public WizardPage
{
public:
    // What the shared controls held for one type when its card was last left, or these defaults if
    // it has not been edited yet.
    struct TypeState
    {
        int count = 0;
        int input = IoRouting::noInputId;
        int output = IoRouting::masterOneId;
        bool inputAscending = false;
        bool outputAscending = false;
    };

    // The ceiling for each type, not for the sum: with five types the Create button can count up
    // to 640.
    static constexpr int maxCount = 128;

    explicit Wizard(NewTrackHooks hooksIn) : hooks(std::move(hooksIn))
    {
        // Has to be set before the first loadType, which copies it into the switch.
        states[rowAudio].inputAscending = true;

        // The edited row answers from the text field, since its stored count is out of date until
        // commitType runs.
        cards.countOf = [this](int row) { return row == editingRow ? currentCount() : states[row].count; };
        cards.onSelect = [this](int) { loadType(); };
        cards.updateDescriptions();
        addAndMakeVisible(cards);

        // Built once, because the inputs offered do not depend on the type. The output list does
        // depend on it, so loadType rebuilds that one.
        buildInputList();
        addAndMakeVisible(inputBox);
        addAndMakeVisible(outputBox);
        // The preview is drawn by paint straight from the boxes and switches, so a repaint is all
        // that a change of routing needs.
        inputBox.onChange = [this] { repaint(); };
        outputBox.onChange = [this] { repaint(); };
        for (auto* s : {&inputAscending, &outputAscending})
        {
            s->onClick = [this] { repaint(); };
            addAndMakeVisible(*s);
        }

        // Digits only, so no minus sign can be typed, and at most four of them, so the number
        // stays far from integer overflow. Values above maxCount can still be typed; currentCount
        // cuts them down.
        countField.setInputRestrictions(4, "0123456789");
        countField.setText("0", juce::dontSendNotification);
        countField.setJustification(juce::Justification::centred);
        countField.setFont(juce::Font(15.0f, juce::Font::bold));
        // While the field has the focus it handles Return and Escape itself, so both are wired to
        // the same actions as the buttons.
        countField.onReturnKey = [this] { create(); };
        countField.onEscapeKey = [this] { cancel(); };
        countField.onTextChange = [this] { updateCreateButton(); };
        addAndMakeVisible(countField);

        minusButton.setButtonText("-");
        plusButton.setButtonText("+");
        cancelButton.setButtonText(Lang::tr("Cancel"));
        createButton.setButtonText(Lang::tr("Create"));
        createButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xff3a67b8));
        createButton.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        minusButton.onClick = [this] { stepCount(-1); };
        plusButton.onClick = [this] { stepCount(1); };
        cancelButton.onClick = [this] { cancel(); };
        createButton.onClick = [this] { create(); };
        for (auto* b : {&minusButton, &plusButton, &cancelButton, &createButton})
            addAndMakeVisible(*b);

        // Calls resized at once, which places the children and sets the preview rectangle that
        // paint relies on.
        setSize(680, 396);
        cards.setSelectedRow(rowAudio);
        loadType();

        // Lets the page take the focus, which focusGained then passes on to the selected card.
        setWantsKeyboardFocus(true);
        setTitle(Lang::tr("New Channel"));
        inputBox.setTitle(Lang::tr("Input"));
        outputBox.setTitle(Lang::tr("Output"));
        inputAscending.setTitle(Lang::tr("Input ascending"));
        outputAscending.setTitle(Lang::tr("Output ascending"));
        countField.setTitle(Lang::tr("Number of channels of this type"));
        countField.setDescription(
            Lang::tr("Every channel type keeps its own number. Create makes all of them at once."));
        minusButton.setTitle(Lang::tr("One channel less"));
        plusButton.setTitle(Lang::tr("One channel more"));
    }

    // An empty field reads as 0 and a typed 200 as 128. The field's own text is left as typed.
    int currentCount() const { return juce::jlimit(0, maxCount, countField.getText().getIntValue()); }

    // Writes the controls back to the row they belong to. It must run before editingRow changes,
    // or one type's settings would land in another's. Before the first load editingRow is -1 and
    // there is nothing to save.
    void commitType()
    {
        if (editingRow < 0)
            return;
        auto& s = states[editingRow];
        s.count = currentCount();
        // A disabled box stands for a type without that choice, so the fixed id is stored instead
        // of whatever the box shows.
        s.input = inputBox.isEnabled() ? inputBox.getSelectedId() : IoRouting::noInputId;
        s.output = outputBox.isEnabled() ? outputBox.getSelectedId() : IoRouting::masterOneId;
        s.inputAscending = inputAscending.getToggleState();
        s.outputAscending = outputAscending.getToggleState();
    }

    // The order matters: save the old row while the controls still hold it, switch editingRow,
    // rebuild the outputs for the new row, then select and enable. Going from Audio with a count
    // of 8 to Group first stores 8 in the Audio state, then shows Group's own count.
    void loadType()
    {
        commitType();
        editingRow = cards.getSelectedRow();
        const auto& s = states[editingRow];
        // Comes before setSelectedId because rebuilding clears the box, and after commitType
        // because the list depends on the stored group count.
        buildOutputList();
        inputBox.setSelectedId(s.input, juce::dontSendNotification);
        outputBox.setSelectedId(s.output, juce::dontSendNotification);
        const bool input = takesInput(editingRow);
        const bool output = editingRow != rowMaster;
        inputBox.setEnabled(input);
        inputAscending.setEnabled(input);
        outputBox.setEnabled(output);
        outputAscending.setEnabled(output);
        inputAscending.setToggleState(s.inputAscending, juce::dontSendNotification);
        outputAscending.setToggleState(s.outputAscending, juce::dontSendNotification);
        // Set silently, so onTextChange does not fire; updateCreateButton is called by hand at the
        // end instead.
        countField.setText(juce::String(juce::jlimit(0, maxCount, s.count)), juce::dontSendNotification);
        note = editingRow == rowInstrument ? Lang::tr("MIDI input is chosen on the channel strip.")
               : editingRow == rowGroup    ? Lang::tr("Group channels have no input.")
               : editingRow == rowMaster   ? Lang::tr("Master has no input.")
                                           : juce::String();
        // A refusal stays on screen until another type is loaded or a later Create reaches the
        // check again.
        refusal.clear();
        updateCreateButton();
    }

    int countOfRow(int row) const { return row == editingRow ? currentCount() : states[row].count; }

    // Sums all types, not just the one shown: 8 audio channels and 2 groups give "Create 10". The
    // disabled button does not cover the Return key, so create checks for an empty list as well.
    void updateCreateButton()
    {
        int total = 0;
        for (int row = 0; row < numChannelTypeRows; ++row)
            total += countOfRow(row);
        createButton.setButtonText(total == 0 ? Lang::tr("Create")
                                              : Lang::tr("Create ") + juce::String(total));
        createButton.setEnabled(total > 0);
        cards.updateDescriptions();
        cards.repaint();
        repaint();
    }

    void create() override
    {
        // Without this the row being edited would go out with its old stored values.
        commitType();
        std::vector<NewTrackRequest> list;
        for (int row = 0; row < numChannelTypeRows; ++row)
        {
            const auto& s = states[row];
            if (s.count <= 0)
                continue;
            NewTrackRequest r;
            r.type = (int) channelTypeRow(row).type;
            r.count = s.count;
            // Rows without an input or an output choice get fixed ids and a cleared ascending
            // flag, whatever their state holds.
            r.input = takesInput(row) ? s.input : IoRouting::noInputId;
            r.output = row == rowMaster ? IoRouting::masterOneId : s.output;
            r.inputAscending = takesInput(row) && s.inputAscending;
            r.outputAscending = row != rowMaster && s.outputAscending;
            list.push_back(r);
        }
        // Return in the count field gets here even while the Create button is disabled. The dialog
        // stays open.
        if (list.empty())
        {
            A11y::announce(
                *this, Lang::tr("Nothing to create. Set a number of channels for at least one type."), false);
            return;
        }
        refusal = refusalFor(list);
        if (refusal.isNotEmpty())
        {
            A11y::announce(*this, refusal, true);
            repaint();
            return;
        }

        // Reached only with a non-empty list that refusalFor has accepted.
        closeAndDeliver(hooks.onCreate, list);
    }

    ~Wizard() override
    {
        // The focus leaves before the members go: one deleted with the focus hands it to the cards'
        // next proxy and at last to this page, whose focusGained would reach into the half-gone cards.
        giveAwayKeyboardFocus();
    }

    void cancel() { closeDialog(); }

    // The page does not keep the focus itself but hands it to the selected card's proxy.
    void focusGained(FocusChangeType) override { cards.getProxy(cards.getSelectedRow()).grabKeyboardFocus(); }

    void focusFirstField() override
    {
        countField.grabKeyboardFocus();
        // With the text selected, the first digit typed replaces the 0.
        countField.selectAll();
    }

    void resized() override
    {
        const int W = getWidth(), H = getHeight();
        // 220 pixels for the left column and a 24 pixel right margin: 436 at the set width of 680.
        const int R = W - 244;
        cards.setBounds(10, 44, 176, 310);
        inputBox.setBounds(220, 94, R, 30);
        outputBox.setBounds(220, 170, R, 30);
        inputAscending.setBounds(220 + R - 30, 72, 30, 18);
        outputAscending.setBounds(220 + R - 30, 148, 30, 18);
        // Ends at y 318. The refusal is drawn from 320 to 338, just above the button row at 340,
        // so a taller preview would push it into the buttons.
        preview = {220, 218, R, 100};

        juce::Rectangle<int> row(220, H - 56, R, 34);
        createButton.setBounds(row.removeFromRight(juce::jmin(96, row.getWidth())));
        row.removeFromRight(juce::jmin(8, row.getWidth()));
        cancelButton.setBounds(row.removeFromRight(juce::jmin(86, row.getWidth())));
        // The same strip again, now cut from the left. The first 74 pixels stay free for the type
        // label that paint draws; minus, field and plus then fill 294 to 410, clear of Cancel,
        // which starts at 466.
        juce::Rectangle<int> left(220, H - 56, R, 34);
        left.removeFromLeft(juce::jmin(74, left.getWidth()));
        minusButton.setBounds(left.removeFromLeft(juce::jmin(30, left.getWidth())));
        left.removeFromLeft(juce::jmin(4, left.getWidth()));
        countField.setBounds(left.removeFromLeft(juce::jmin(48, left.getWidth())));
        left.removeFromLeft(juce::jmin(4, left.getWidth()));
        plusButton.setBounds(left.removeFromLeft(juce::jmin(30, left.getWidth())));
    }

    void paint(juce::Graphics& g) override
    {
        const int W = getWidth(), H = getHeight();
        const int R = W - 244;
        const auto& row = channelTypeRow(cards.getSelectedRow());
        const auto left = juce::Justification::centredLeft;

        paintFrame(g, W, H);

        g.setColour(Theme::textDim);
        g.setFont(juce::Font(10.5f, juce::Font::bold));
        g.drawText(TextUtil::headingCase(Lang::tr("NEW CHANNEL")), 20, 16, 166, 14, left, true);
        g.setColour(Theme::textBright);
        g.setFont(juce::Font(20.0f, juce::Font::bold));
        g.drawText(row.name, 220, 14, 260, 26, left, true);
        g.setColour(Theme::textDim);
        g.setFont(juce::Font(11.5f));
        g.drawText(Lang::tr(row.description), 220, 40, R, 16, left, true);

        g.setColour(Theme::textNormal);
        g.setFont(juce::Font(12.0f, juce::Font::bold));
        // The labels are placed relative to the boxes and switches, so they follow any change made
        // in resized.
        g.drawText(Lang::tr("Input"), 220, inputBox.getY() - 20, 200, 16, left, true);
        g.drawText(Lang::tr("Output"), 220, outputBox.getY() - 20, 200, 16, left, true);
        g.setColour(Theme::textDim);
        g.setFont(juce::Font(11.0f));
        for (auto* s : {&inputAscending, &outputAscending})
            g.drawText(Lang::tr("Ascending"), s->getX() - 70, s->getY(), 66, s->getHeight(),
                       juce::Justification::centredRight, true);
        if (note.isNotEmpty())
        {
            g.setFont(juce::Font(10.5f));
            g.drawText(note, 220, inputBox.getBottom() + 2, R, 14, left, true);
        }
        if (refusal.isNotEmpty())
        {
            g.setColour(juce::Colour(0xffe08a6a));
            g.setFont(juce::Font(11.0f));
            g.drawFittedText(refusal, 220, preview.getBottom() + 2, R, 18, left, 1);
        }
        g.setColour(Theme::textNormal);
        g.setFont(juce::Font(12.0f, juce::Font::bold));
        g.drawText(juce::String(row.name) + "s", 220, H - 56, 70, 34, left, true);

        paintPreview(g);
    }

    // Covers every type with a count above 0, while the lines below it in the preview show only
    // the selected type.
    juce::String previewSummary() const
    {
        juce::StringArray parts;
        for (int r = 0; r < numChannelTypeRows; ++r)
            if (countOfRow(r) > 0)
                parts.add(juce::String(countOfRow(r)) + " " + channelTypeRow(r).name);
        return parts.isEmpty() ? Lang::tr("Nothing to create") : parts.joinIntoString("  ");
    }

    /** The preview's line k of the selected type: its name and its routing. */
    std::pair<juce::String, juce::String> previewLine(int k) const
    {
        const int rowIndex = cards.getSelectedRow();
        const auto& row = channelTypeRow(rowIndex);
        // Master has neither a number nor a routing to show, so k plays no part here.
        if (rowIndex == rowMaster)
            return {"Master", {}};
        const int first = hooks.nextNumber ? hooks.nextNumber(row.type) : 1;
        const juce::String name = juce::String(row.previewPrefix) + " " + juce::String(first + k);
        const int inputId = inputBox.isEnabled()
                                ? ascendingInputId(inputBox.getSelectedId(), k,
                                                   inputAscending.getToggleState(), hardwareInputs())
                                : IoRouting::noInputId;
        const juce::String in =
            rowIndex == rowInstrument ? juce::String("MIDI") : names().sourceName(inputId);
        // A request carries only the first output id and the ascending flag. The output of channel
        // k is derived here with the same helper that refusalFor uses, so the preview and the
        // check agree.
        const juce::String out = names().destinationName(ascendingOutputId(
            outputBox.getSelectedId(), k, outputAscending.getToggleState(), hardwareOutputs()));
        // The arrow is not ASCII, so it must go through fromUTF8; juce::String's plain char
        // constructor expects ASCII.
        return {name, in + juce::String::fromUTF8("  \xe2\x86\x92  ") + out};
    }

    void paintPreview(juce::Graphics& g)
    {
        const auto P = preview;
        const auto left = juce::Justification::centredLeft;
        paintBox(g, P);

        g.setColour(Theme::textDim);
        g.setFont(juce::Font(10.0f, juce::Font::bold));
        g.drawText(TextUtil::headingCase(Lang::tr("PREVIEW")), P.getX() + 12, P.getY() + 8, 100, 12, left,
                   true);
        g.setColour(Theme::textNormal);
        g.setFont(juce::Font(11.0f, juce::Font::bold));
        g.drawText(previewSummary(), P.getX() + 100, P.getY() + 8, P.getWidth() - 112, 12,
                   juce::Justification::centredRight, true);

        // The box holds four lines under its heading: past four channels the last of them says how many
        // more there are.
        const int n = currentCount();
        // Four channels take four lines. Five take three lines and "+ 2 more", since the fourth
        // line is given up for the remainder.
        const int shownLines = n > previewLines ? previewLines - 1 : n;
        const int lineWidth = P.getWidth() - 24;
        const int nameWidth = juce::jmin(lineWidth, 92);
        for (int k = 0; k < shownLines; ++k)
        {
            // The fourth line spans 80 to 98 of the box's 100 pixels, so raising previewLines also
            // needs a taller preview.
            const int y = P.getY() + 26 + 18 * k;
            const auto [name, routing] = previewLine(k);
            g.setColour(Theme::textBright);
            g.setFont(juce::Font(12.0f, juce::Font::bold));
            g.drawText(name, P.getX() + 12, y, nameWidth, 18, left, true);
            g.setColour(Theme::textNormal);
            g.setFont(juce::Font(12.0f));
            g.drawText(routing, P.getX() + 12 + nameWidth, y, lineWidth - nameWidth, 18, left, true);
        }
        if (n > shownLines)
        {
            g.setColour(Theme::textDim);
            g.setFont(juce::Font(11.0f, juce::Font::italic));
            g.drawText("+ " + juce::String(n - shownLines) + Lang::tr(" more"), P.getX() + 12,
                       P.getY() + 26 + 18 * shownLines, lineWidth, 18, left, true);
        }
    }

    TypeCards cards;
    juce::ComboBox inputBox, outputBox;
    SwitchButton inputAscending, outputAscending;
    juce::TextEditor countField;
    juce::TextButton minusButton, plusButton, cancelButton, createButton;

private:
    // Without the hook, numbering starts at 1.
    int nextNumberOf(ChannelType type) const { return hooks.nextNumber ? hooks.nextNumber(type) : 1; }

    /** Group k is on the mixer, or is one of the groups this request makes. */
    bool groupWillExist(int k, int groupsMade) const
    {
        // New groups take consecutive numbers: with a next number of 2 and two groups made, groups
        // 2 and 3 count as existing. With none made the range is empty.
        const int firstNew = nextNumberOf(ChannelType::group);
        if (k >= firstNew && k < firstNew + groupsMade)
            return true;
        return hooks.groupExists && hooks.groupExists(k);
    }

    /** Why the list cannot be made, or empty: more channels of a type than channel numbers are left for
        it, or a channel routed to a group that would not exist. */
    juce::String refusalFor(const std::vector<NewTrackRequest>& list) const
    {
        // Counted in a pass of its own, because the group request comes after the audio,
        // instrument and aux requests that may route to it. A list holds at most one request per
        // type, so plain assignment is enough.
        int groupsMade = 0;
        for (const auto& r : list)
            if (r.type == (int) ChannelType::group)
                groupsMade = r.count;

        for (const auto& r : list)
        {
            const auto type = (ChannelType) r.type;
            // With a highest number of 8 and a next number of 7 there is room for 2. A next number
            // past the highest would give a negative room, hence the floor of 0.
            const int room = juce::jmax(0, ChannelNumbers::maxNumber(type) - nextNumberOf(type) + 1);
            // The type's number is used as a row here, so the row order and the ChannelType values
            // have to agree.
            if (r.count > room)
                return Lang::tr("The mixer holds at most ") + juce::String(ChannelNumbers::maxNumber(type)) +
                       " " + channelTypeRow(r.type).name + Lang::tr(" channels; there is room for ") +
                       juce::String(room) + Lang::tr(" more.");
        }
        // Each channel is checked by itself, since with ascending outputs a later channel can lead
        // somewhere other than the first.
        for (const auto& r : list)
            for (int n = 0; n < r.count; ++n)
            {
                int k = 0;
                const int id = ascendingOutputId(r.output, n, r.outputAscending, hardwareOutputs());
                // decodeDestination fills in k, so it has to stand on the left of the &&, before
                // groupWillExist reads it.
                if (IoRouting::decodeDestination(id, k) == IoRouting::DestinationKind::group &&
                    !groupWillExist(k, groupsMade))
                    return Lang::tr("Group ") + juce::String(k) + Lang::tr(" does not exist. Add it first.");
            }
        return {};
    }

    // Steps from the clamped count, so minus on a typed 500 gives 127. At 0 and at maxCount a
    // further step changes nothing.
    void stepCount(int delta)
    {
        countField.setText(juce::String(juce::jlimit(0, maxCount, currentCount() + delta)),
                           juce::dontSendNotification);
        updateCreateButton();
        A11y::announce(
            *this, juce::String(currentCount()) + " " + channelTypeRow(cards.getSelectedRow()).name, false);
    }

    void buildInputList()
    {
        inputBox.addItem(Lang::tr("None"), IoRouting::noInputId);
        inputBox.addSeparator();
        const int inputs = hardwareInputs();
        for (int i = 1; i <= inputs; ++i)
            addItemIfNamed(inputBox, names().sourceName(IoRouting::inputMonoId(i)),
                           IoRouting::inputMonoId(i));
        inputBox.addSeparator();
        // Whole pairs only: 5 inputs give 2 pairs, and the fifth is offered as mono alone.
        for (int i = 1; i <= inputs / 2; ++i)
            addItemIfNamed(inputBox, names().sourceName(IoRouting::inputPairId(i)),
                           IoRouting::inputPairId(i));
    }

    void buildOutputList()
    {
        outputBox.clear(juce::dontSendNotification);
        outputBox.addItem(Lang::tr("Master"), IoRouting::masterOneId);
        outputBox.addItem(Lang::tr("- None -"), IoRouting::noOutputId);
        outputBox.addSeparator();
        // A group is not offered another group as its output. For the other rows the stored group
        // count is current, because loadType has committed the row just left.
        if (editingRow != rowGroup)
        {
            // Only groups that are on the mixer (or made now) are offered: a channel routed to a missing
            // group would be silent.
            const int groupsMade = states[rowGroup].count;
            for (int k = 1; k <= 2; ++k)
                if (groupWillExist(k, groupsMade))
                    addItemIfNamed(outputBox, names().destinationName(IoRouting::groupId(k)),
                                   IoRouting::groupId(k));
            outputBox.addSeparator();
        }
        const int outputs = hardwareOutputs();
        for (int i = 1; i <= outputs; ++i)
            addItemIfNamed(outputBox, names().destinationName(IoRouting::outputMonoId(i)),
                           IoRouting::outputMonoId(i));
        outputBox.addSeparator();
        for (int i = 1; i <= outputs / 2; ++i)
            addItemIfNamed(outputBox, names().destinationName(IoRouting::outputPairId(i)),
                           IoRouting::outputPairId(i));
    }

    // ownNames gives this something to return by reference when the hooks bring no names.
    const IoNames& names() const { return hooks.names != nullptr ? *hooks.names : ownNames; }
    // A missing hook counts as no hardware, which leaves the lists without hardware entries.
    int hardwareInputs() const { return hooks.hardwareInputCount ? hooks.hardwareInputCount() : 0; }
    int hardwareOutputs() const { return hooks.hardwareOutputCount ? hooks.hardwareOutputCount() : 0; }

    NewTrackHooks hooks;
    IoNames ownNames;
    TypeState states[numChannelTypeRows];
    // The row whose values are in the controls, or -1 until the first loadType.
    int editingRow = -1;
    juce::String note, refusal;
    // Set by resized and read by paint.
    juce::Rectangle<int> preview;
    static constexpr int previewLines = 4;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Wizard)
};
} // namespace

// The hooks are moved into the page and called while it is open, so whatever they refer to must
// live at least that long.
void launchNewTrackWizard(juce::Component* centreAround, NewTrackHooks hooks)
{
    WizardPage::launch(Lang::tr("New Channel"), new Wizard(std::move(hooks)), centreAround);
}
