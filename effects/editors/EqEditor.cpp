/*
 * Builds the EQ editor from band chips, a response graph, a meter and the knobs of every node, and
 * shows the knobs of one selected node at a time. The effect's parameters are the only record of
 * the settings: the chips, knobs and buttons here write through EffectEdit::write, and refresh()
 * then reads the values back into the controls. selectBand() is the one place here that changes
 * the selection, and it keeps chips, cells and graph in step. A timer feeds the analyser trace
 * while its parameter is on.
 */
#include "effects/editors/EqEditor.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/EqSectionDesign.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/EffectUi.h"
#include "effects/framework/ui/EqNodes.h"

#include <cmath>

namespace
{
const juce::Colour chipDark(0xff1a1a1e);

// Nodes 1 to 6 have gain, Q and shape; the nodes at either end are the high and low pass, which
// have a slope instead. Check this before using a gain, Q or shape index.
bool isBandNode(int node)
{
    return node >= 1 && node <= 6;
}

/** A chip is a toggle button to screen readers: press selects, toggle switches, checked while on. */
class ChipAccessibility : public juce::AccessibilityHandler
{
public:
    // The actions hold the chip by reference, which works because a component owns its
    // accessibility handler. Press goes through the same onSelect as a mouse click, and toggle
    // through the same toggle() as the space key.
    explicit ChipAccessibility(EqBandChip& c)
        : juce::AccessibilityHandler(
              c, juce::AccessibilityRole::toggleButton,
              juce::AccessibilityActions()
                  .addAction(juce::AccessibilityActionType::press,
                             [&c]
                             {
                                 if (c.onSelect)
                                     c.onSelect(c.getNode());
                             })
                  .addAction(juce::AccessibilityActionType::toggle, [&c] { c.toggle(); })),
          chip(c)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        // Starts from the base state so that focus and similar flags are kept, and adds checkable
        // even when the node is off, so that "not checked" can be reported.
        auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
        return chip.isNodeOn() ? state.withChecked() : state;
    }

private:
    EqBandChip& chip;
};
} // namespace

EqBandChip::EqBandChip(InsertEffect& fx, int n) : effect(fx), node(n)
{
    setTitle(Lang::tr("EQ band ") + eqNodeLabel(node));
    setDescription(Lang::tr("Select this band. Toggle switches it on or off."));
    setWantsKeyboardFocus(true);
}

EqBandChip::~EqBandChip() = default;

// Reads the parameter on each call instead of keeping a copy, so after an outside change a chip
// needs only a repaint.
bool EqBandChip::isNodeOn() const
{
    return effect.getParam(eqOnIndex(node)) > 0.5f;
}

// The write comes before the callback, because the editor's onToggle runs refresh(), which must
// read the new value.
void EqBandChip::toggle()
{
    EffectEdit::write(effect, eqOnIndex(node), isNodeOn() ? 0.0f : 1.0f);
    if (onToggle)
        onToggle();
}

void EqBandChip::paint(juce::Graphics& g)
{
    const bool on = isNodeOn();
    // The one pixel inset leaves room for the outline, and jmax stops the size from going negative
    // while the chip has no bounds.
    const auto box = juce::Rectangle<float>(1.0f, 1.0f, juce::jmax((float) getWidth() - 2.0f, 0.0f),
                                            juce::jmax((float) getHeight() - 2.0f, 0.0f));
    const auto colour = eqNodeColour(node);
    if (hovered)
        g.setColour(colour.withAlpha((juce::uint8)(on ? 0xd9 : 0x47)));
    else
        g.setColour(on ? juce::Colour(0xffb4b4bc).withAlpha((juce::uint8) 0x8c) : Theme::buttonBg);
    g.fillRoundedRectangle(box, 3.0f);
    g.setColour(selected ? Theme::textBright : Theme::buttonBorder);
    g.drawRoundedRectangle(box, 3.0f, selected ? 1.6f : 1.0f);
    g.setColour(on ? chipDark : Theme::textDim);
    g.setFont(juce::Font(11.0f, juce::Font::bold));
    g.drawText(eqNodeLabel(node), getLocalBounds(), juce::Justification::centred, false);
}

void EqBandChip::mouseEnter(const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void EqBandChip::mouseExit(const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void EqBandChip::mouseDown(const juce::MouseEvent&)
{
    if (onSelect)
        onSelect(node);
}

// The mouse press of the double click has already run mouseDown(), so the node is selected by the
// time it is switched.
void EqBandChip::mouseDoubleClick(const juce::MouseEvent&)
{
    toggle();
}

bool EqBandChip::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Returning false leaves combinations such as Ctrl+Space for the parent components and their
    // shortcuts.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        if (onSelect)
            onSelect(node);
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::spaceKey)
    {
        toggle();
        return true;
    }
    return false;
}

std::unique_ptr<juce::AccessibilityHandler> EqBandChip::createAccessibilityHandler()
{
    return std::make_unique<ChipAccessibility>(*this);
}

// The order matters at the end: selectBand() and refresh() walk the chips, cells and buttons, so
// all of them are created first, and the watch and timer start only when the editor is complete.
EqEditor::EqEditor(InsertEffect& fx) : effect(fx), graph(fx), meter(fx)
{
    graph.setBounds(graphArea);
    addAndMakeVisible(graph);
    graph.onSelect = [this](int node) { selectBand(node); };
    graph.onChange = [this] { refresh(); };

    meter.setBounds(meterArea);
    addAndMakeVisible(meter);

    for (int i = 0; i < EqGraph::numNodes; ++i)
    {
        auto* chip = chips.add(new EqBandChip(effect, i));
        chip->setBounds(8 + 32 * i, 317, 30, 30);
        chip->onSelect = [this](int node) { selectBand(node); };
        chip->onToggle = [this] { refresh(); };
        addAndMakeVisible(chip);
    }

    // Cells of all nodes are created up front on the same spots, so the FREQ knobs lie on top of
    // each other until selectBand() hides all but one node's. Choosing a band therefore creates
    // nothing.
    for (int i = 0; i < EqGraph::numNodes; ++i)
    {
        addCell(i, eqFreqIndex(i), "FREQ", 279, 287);
        if (isBandNode(i))
        {
            addCell(i, eqGainIndex(i), "GAIN", 341, 287);
            addCell(i, eqQIndex(i), "Q", 403, 287);
        }
        else
            addCell(i, eqFreqIndex(i) + 1, "SLOPE", 341, 287);
    }
    // Node -1 belongs to no band, so selectBand() keeps this output gain cell visible for every
    // selection.
    addCell(-1, EqLayout::outGainIndex, "GAIN", 575, 287);

    onButton.setButtonText("ON");
    onButton.setTitle(Lang::tr("Selected band on or off"));
    onButton.setClickingTogglesState(true);
    onButton.setColour(juce::TextButton::buttonOnColourId, chipDark);
    onButton.setBounds(506, 323, 54, 22);
    // The button flips its own state before onClick runs, so getToggleState() is already the
    // wanted value. The node is looked up at click time, which lets one button serve every node.
    onButton.onClick = [this]
    {
        EffectEdit::write(effect, eqOnIndex(selectedNode), onButton.getToggleState() ? 1.0f : 0.0f);
        refresh();
    };
    addAndMakeVisible(onButton);

    shapeButton.setTitle(Lang::tr("Band shape, click to change it"));
    shapeButton.getProperties().set("tinyText", true);
    shapeButton.setBounds(490, 351, 70, 20);
    shapeButton.onClick = [this]
    {
        if (!isBandNode(selectedNode))
            return;
        const int index = eqShapeIndex(selectedNode);
        // Steps through three shapes and wraps: 0 to 1, 1 to 2, 2 to 0. Rounding first turns the
        // float parameter into a whole choice.
        EffectEdit::write(effect, index, (float) ((std::lround(effect.getParam(index)) + 1) % 3));
        refresh();
    };
    addAndMakeVisible(shapeButton);

    rtaButton.setButtonText(Lang::tr("RTA"));
    rtaButton.setTitle(Lang::tr("Analyser on or off"));
    rtaButton.setClickingTogglesState(true);
    rtaButton.setToggleState(effect.getParam(EqLayout::rtaIndex) > 0.5f, juce::dontSendNotification);
    rtaButton.setColour(juce::TextButton::buttonOnColourId, chipDark);
    rtaButton.setColour(juce::TextButton::textColourOnId, juce::Colour(0xffe0c040));
    rtaButton.getProperties().set("tinyText", true);
    rtaButton.setBounds(14, 12, 34, 16);
    rtaButton.onClick = [this]
    {
        const bool on = rtaButton.getToggleState();
        EffectEdit::write(effect, EqLayout::rtaIndex, on ? 1.0f : 0.0f);
        // The timer stops supplying spectra once the parameter is off, so the last trace is
        // cleared here or it would stay frozen on the graph.
        if (!on)
            graph.setSpectrum({});
    };
    addAndMakeVisible(rtaButton);

    setSize(editorWidth, editorHeight);
    // Sets the first visibility of the stacked cells. The editor is not on screen yet, so nothing
    // is announced.
    selectBand(1);
    watch = std::make_unique<EffectWatch>(effect, [this] { refresh(); });
    startTimer(33);
}

// Timer and watch both call back into the editor, so they are stopped before the controls those
// callbacks touch are destroyed.
EqEditor::~EqEditor()
{
    stopTimer();
    watch.reset();
}

// Places a knob, its value text and its caption as one column from the top left corner x, y. The
// labels let mouse clicks through. The knob's starting value is set without notification, so
// building the editor writes nothing to the effect.
void EqEditor::addCell(int node, int paramIndex, const juce::String& caption, int x, int y)
{
    auto* cell = cells.add(new Cell(effect.paramInfo(paramIndex)));
    cell->index = paramIndex;
    cell->node = node;
    cell->knob.setBounds(x + 9, y + 20, 44, 44);
    cell->knob.setValue(effect.getParam(paramIndex), juce::dontSendNotification);
    cell->knob.valueTextFn = [paramIndex](double v) { return formatEqParamValue(paramIndex, v); };
    // The raw cell pointer stays valid as the list grows, because the list owns separately
    // allocated cells. It is the cell's own index that is written, whichever node is selected.
    cell->knob.onValueChange = [this, cell]
    {
        EffectEdit::write(effect, cell->index, (float) cell->knob.getValue());
        refresh();
    };
    addAndMakeVisible(cell->knob);

    cell->value.setBounds(x, y + 66, 62, 13);
    cell->value.setJustificationType(juce::Justification::centred);
    cell->value.setFont(juce::Font(10.0f).withTypefaceStyle("Semibold"));
    cell->value.setColour(juce::Label::textColourId, Theme::textNormal);
    cell->value.setInterceptsMouseClicks(false, false);
    cell->value.setText(formatEqParamValue(paramIndex, effect.getParam(paramIndex)),
                        juce::dontSendNotification);
    addAndMakeVisible(cell->value);

    cell->caption.setBounds(x, y + 79, 62, 12);
    cell->caption.setJustificationType(juce::Justification::centred);
    cell->caption.setFont(juce::Font(9.0f, juce::Font::bold));
    cell->caption.setColour(juce::Label::textColourId, Theme::textDim);
    cell->caption.setInterceptsMouseClicks(false, false);
    cell->caption.setText(caption, juce::dontSendNotification);
    addAndMakeVisible(cell->caption);
}

// Both the node and the parameter must match; the result is null when no cell fits, so callers
// have to check it.
EqEditor::Cell* EqEditor::cellFor(int node, int paramIndex) const
{
    for (auto* cell : cells)
        if (cell->node == node && cell->index == paramIndex)
            return cell;
    return nullptr;
}

void EqEditor::selectBand(int node)
{
    // Out-of-range nodes are pulled to the nearest end, so -3 selects node 0.
    node = juce::jlimit(0, EqGraph::numNodes - 1, node);
    // Compared before selectedNode is updated, so choosing the same node again is not announced.
    if (node != selectedNode && isShowing())
        A11y::announce(*this, Lang::tr("EQ band ") + eqNodeLabel(node), false);
    selectedNode = node;
    graph.selectedNode = node;
    for (auto* chip : chips)
    {
        chip->selected = chip->getNode() == node;
        chip->repaint();
    }
    for (auto* cell : cells)
    {
        const bool shown = cell->node == -1 || cell->node == node;
        cell->knob.setVisible(shown);
        cell->value.setVisible(shown);
        cell->caption.setVisible(shown);
    }
    onButton.setColour(juce::TextButton::buttonOnColourId, chipDark);
    onButton.setColour(juce::TextButton::textColourOnId, Theme::textBright);
    refresh();
    // refresh() repaints the chips and graph only; the section title drawn by paint() depends on
    // the selection and needs this.
    repaint();
}

// Brings every control in line with the effect, hidden cells included, so a newly shown node has
// current values. Everything is set without notification; otherwise a knob update would call
// onValueChange, write the parameter and come back here.
void EqEditor::refresh()
{
    for (auto* cell : cells)
    {
        const float v = effect.getParam(cell->index);
        if (std::abs(cell->knob.getValue() - v) > 1.0e-6)
            cell->knob.setValue(v, juce::dontSendNotification);
        cell->value.setText(formatEqParamValue(cell->index, v), juce::dontSendNotification);
    }
    onButton.setToggleState(effect.getParam(eqOnIndex(selectedNode)) > 0.5f, juce::dontSendNotification);
    rtaButton.setToggleState(effect.getParam(EqLayout::rtaIndex) > 0.5f, juce::dontSendNotification);
    const bool band = isBandNode(selectedNode);
    shapeButton.setVisible(band);
    if (band)
        shapeButton.setButtonText(
            eqBandTypeText((int) std::lround(effect.getParam(eqShapeIndex(selectedNode)))));
    for (auto* chip : chips)
        chip->repaint();
    graph.repaint();
}

// Returns false and leaves the graph's trace as it was when no full frame could be read.
bool EqEditor::analyse()
{
    if (!analyser.update(effect))
        return false;
    // The sample rate is loaded relaxed because only the number itself is needed, with no other
    // data ordered by it.
    graph.setSpectrum(
        analyser.graphValues(graph.plotWidth(), effect.sampleRate.load(std::memory_order_relaxed)));
    return true;
}

void EqEditor::paint(juce::Graphics& g)
{
    g.fillAll(Theme::stripAreaBg);
    drawEffectSection(g, bandsArea, Lang::tr("BANDS"), false);
    const auto detailTitle = selectedNode == 0   ? Lang::tr("HIGH PASS")
                             : selectedNode == 7 ? Lang::tr("LOW PASS")
                                                 : Lang::tr("BAND ") + juce::String(selectedNode);
    drawEffectSection(g, detailArea, detailTitle, false);
    drawEffectSection(g, outputArea, Lang::tr("OUTPUT"), false);
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(9.0f));
    g.drawText(Lang::tr("double-click = on/off"), juce::Rectangle<int>(8, 368, 256, 12),
               juce::Justification::centred, false);
}

void EqEditor::timerCallback()
{
    // The parameter is checked on each tick, so the analyser also follows changes made outside
    // this button, and no transform is run while it is off.
    if (effect.getParam(EqLayout::rtaIndex) >= 0.5f)
        analyse();
}
