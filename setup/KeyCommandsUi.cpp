#include "setup/KeyCommandsUi.h"

#include "setup/CommandRegistry.h"

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/Theme.h"

namespace
{
constexpr int rowHeight = 28;

juce::Colour warningColour()
{
    return Theme::muteRed;
}

/** A key press with Ctrl + a control character turned back into its letter. */
juce::KeyPress storedKeyOf(const juce::KeyPress& key)
{
    int code = key.getKeyCode();
    if (key.getModifiers().isCtrlDown() && code >= 1 && code <= 26 && code != 8 && code != 9 && code != 13)
        code += 64;
    return juce::KeyPress(code, key.getModifiers(), 0);
}

/** Speaks an answer to one of the window's questions: from the window while it is open, else from the
    window whose keys the registry holds, since the window may have closed while the question showed. */
void sayAnswer(bool windowAlive, const juce::Component& content, const CommandRegistry& registry,
               const juce::String& text, bool urgent)
{
    if (windowAlive)
        A11y::announce(content, text, urgent);
    else if (auto* owner = registry.speaker())
        A11y::announce(*owner, text, urgent);
}
} // namespace

juce::String KeyCommandsUi::keyLabel(const CommandRegistry& registry, const juce::String& id)
{
    const auto text = KeyCommands::keyTextFor(registry, id);
    if (text.isEmpty())
        return "- none -";
    return KeyCommands::keyPressText(juce::KeyPress::createFromDescription(text));
}

bool KeyCommandsUi::isUnchanged(const CommandRegistry& registry, const juce::String& id)
{
    if (id.startsWith("learn:"))
        return true;
    if (id.startsWith("pad."))
        return KeyCommands::keyTextFor(registry, id).isEmpty();
    return registry.userKeys().count(id) == 0;
}

KeyCommandsUi::Content::Content(CommandRegistry& commandRegistry) : registry(commandRegistry)
{
    search.setTextToShowWhenEmpty(Lang::tr("Search command or key"), Theme::textDim);
    search.setTitle(Lang::tr("Search commands"));
    search.setDescription(Lang::tr(
        "Type part of a command name, a category or a key to filter the list. Escape closes the window."));
    search.addListener(this);
    addAndMakeVisible(search);

    list.setRowHeight(rowHeight);
    list.setTitle(Lang::tr("Commands"));
    list.setDescription(Lang::tr("Up and Down choose a command. Return = set a new key (then press the keys, "
                                 "Escape cancels), Delete = remove the key. Escape closes the window."));
    list.setColour(juce::ListBox::backgroundColourId, Theme::sectionBg);
    addAndMakeVisible(list);

    status.setFont(juce::Font(12.0f));
    addAndMakeVisible(status);

    resetButton.setButtonText(Lang::tr("Reset All"));
    resetButton.setDescription(Lang::tr("Puts every command back to its default key."));
    resetButton.onClick = [this] { askResetAll(); };
    addAndMakeVisible(resetButton);

    closeButton.setButtonText(Lang::tr("Close"));
    closeButton.setDescription(Lang::tr("Closes the Key Commands window. The keys are saved already."));
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible(closeButton);

    setTitle(Lang::tr("Key Commands"));
    setWantsKeyboardFocus(false);
    rebuildRows();
    setSize(680, 520);
}

KeyCommandsUi::Content::~Content()
{
    *alive = false;
    search.removeListener(this);
}

std::array<const std::vector<KeyCommands::Command>*, 2> KeyCommandsUi::Content::commandSets() const
{
    return {&KeyCommands::allCommands(), &learnedRows};
}

const KeyCommands::Command* KeyCommandsUi::Content::commandAt(int row) const
{
    if (row < 0 || row >= (int) rows.size() || !rows[(size_t) row].command)
        return nullptr;
    return &*rows[(size_t) row].command;
}

juce::String KeyCommandsUi::Content::describe(const KeyCommands::Command& command) const
{
    return Lang::tr(command.description);
}

int KeyCommandsUi::Content::firstCommandRow() const
{
    for (int i = 0; i < (int) rows.size(); ++i)
        if (rows[(size_t) i].command)
            return i;
    return -1;
}

void KeyCommandsUi::Content::rebuildRows()
{
    rows.clear();
    captureRow = -1;
    const auto filter = search.getText().trim().toLowerCase();

    learnedRows.clear();
    for (const auto& learned : registry.learnedKeys())
        learnedRows.push_back({"learn:" + learned.target, "Learned keys", learned.name, {}});

    juce::String lastCategory;
    bool first = true;
    const auto consider = [&](const KeyCommands::Command& command)
    {
        if (filter.isNotEmpty())
        {
            const juce::String texts[] = {command.description, Lang::tr(command.description),
                                          command.category, Lang::tr(command.category),
                                          keyLabel(registry, command.id)};
            bool kept = false;
            for (const auto& text : texts)
                kept = kept || text.toLowerCase().contains(filter);
            if (!kept)
                return;
        }
        if (first || command.category != lastCategory)
            rows.push_back({std::nullopt, Lang::tr(command.category)});
        first = false;
        lastCategory = command.category;
        rows.push_back({command, {}});
    };
    for (const auto& command : KeyCommands::allCommands())
        consider(command);
    for (const auto& command : learnedRows)
        consider(command);
    updateStatus();
}

void KeyCommandsUi::Content::updateStatus()
{
    juce::String conflictKey;
    for (const auto* set : commandSets())
        for (const auto& command : *set)
            if (conflictKey.isEmpty() && KeyCommands::hasConflict(registry, command.id))
                conflictKey = keyLabel(registry, command.id);

    if (captureRow < 0)
    {
        if (conflictKey.isNotEmpty())
        {
            status.setText(Lang::tr("Conflict: \"") + conflictKey +
                               Lang::tr("\" is used by more than one command."),
                           juce::dontSendNotification);
            status.setColour(juce::Label::textColourId, warningColour());
        }
        else
        {
            status.setText(Lang::tr("Click a key (or press Return on a row), then press the new keys."),
                           juce::dontSendNotification);
            status.setColour(juce::Label::textColourId, Theme::textDim);
        }
    }
    else
        status.setColour(juce::Label::textColourId, Theme::textDim);
    list.updateContent();
    list.repaint();
}

void KeyCommandsUi::Content::beginCapture(int row)
{
    const auto* command = commandAt(row);
    if (command == nullptr)
        return;
    captureRow = row;
    const auto d = describe(*command);
    status.setText(Lang::tr("Press the new keys for \"") + d + Lang::tr("\" (Esc = cancel)."),
                   juce::dontSendNotification);
    list.grabKeyboardFocus();
    updateStatus();
    A11y::announce(*this, Lang::tr("Press the new keys for ") + d + Lang::tr(". Escape cancels."), true);
}

void KeyCommandsUi::Content::endCapture()
{
    captureRow = -1;
    updateStatus();
}

bool KeyCommandsUi::Content::captureKey(const juce::KeyPress& key)
{
    const auto* found = commandAt(captureRow);
    if (found == nullptr)
        return false;
    const auto command = *found;
    const auto d = describe(command);
    const auto keeps = [this, &command, &d]
    {
        const bool hasKey = KeyCommands::keyTextFor(registry, command.id).isNotEmpty();
        return d + Lang::tr(" keeps ") + (hasKey ? keyLabel(registry, command.id) : Lang::tr("no key")) + ".";
    };

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        endCapture();
        A11y::announce(*this, Lang::tr("Cancelled. ") + keeps(), false);
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::tabKey)
    {
        endCapture();
        return false;
    }
    const auto mods = key.getModifiers();
    if (command.id.startsWith("pad.") && (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown()))
    {
        endCapture();
        A11y::announce(*this,
                       Lang::tr("A pad key is a single key without Shift, Ctrl or Alt. ") + d +
                           Lang::tr(" keeps ") + keyLabel(registry, command.id) + ".",
                       false);
        return true;
    }

    const KeyCommands::Command* owner = nullptr;
    for (const auto* set : commandSets())
        for (const auto& other : *set)
            if (owner == nullptr && other.id != command.id &&
                KeyCommands::sameKey(key, KeyCommands::keyTextFor(registry, other.id)))
                owner = &other;

    const auto stored = storedKeyOf(key);
    const auto keyText = stored.getTextDescription();
    captureRow = -1;

    if (owner == nullptr)
    {
        KeyCommands::setKey(registry, command.id, keyText);
        afterKeyChange();
        A11y::announce(*this, d + Lang::tr(" is now ") + keyLabel(registry, command.id) + ".", true);
        return true;
    }

    updateStatus();
    const auto ownerId = owner->id;
    const auto message = Lang::tr("The key ") + keyText + Lang::tr(" is already used by \"") +
                         Lang::tr(owner->description) + Lang::tr("\".\nReplace it with \"") + d + "\"?";
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::WarningIcon)
                              .withTitle(Lang::tr("Shortcut already used"))
                              .withMessage(message)
                              .withButton(Lang::tr("Replace"))
                              .withButton(Lang::tr("Cancel")),
                          [this, &registry = registry, alive = alive, changed = onChanged, ownerId,
                           id = command.id, keyText, d, kept = keeps()](int result)
                          {
                              if (result == 1)
                              {
                                  KeyCommands::setKey(registry, ownerId, {});
                                  KeyCommands::setKey(registry, id, keyText);
                                  // A window closed while the question showed still saves the keys it
                                  // changed.
                                  if (*alive)
                                      afterKeyChange();
                                  else if (changed)
                                      changed();
                                  sayAnswer(*alive, *this, registry,
                                            d + Lang::tr(" is now ") + keyLabel(registry, id) +
                                                Lang::tr(". The other command has no key."),
                                            true);
                              }
                              else
                                  sayAnswer(*alive, *this, registry, Lang::tr("Cancelled. ") + kept, true);
                          });
    return true;
}

void KeyCommandsUi::Content::clearKey(int row)
{
    const auto* command = commandAt(row);
    if (command == nullptr)
        return;
    const auto d = describe(*command);
    KeyCommands::setKey(registry, command->id, {});
    afterKeyChange();
    A11y::announce(*this, d + Lang::tr(": key removed."), false);
}

void KeyCommandsUi::Content::afterKeyChange()
{
    if (onChanged)
        onChanged();
    if (!learnedRows.empty())
        rebuildRows();
    else
        updateStatus();
}

void KeyCommandsUi::Content::askResetAll()
{
    DialogUtil::showAsync(
        juce::MessageBoxOptions()
            .withIconType(juce::MessageBoxIconType::WarningIcon)
            .withTitle(Lang::tr("Reset all keys"))
            .withMessage(Lang::tr("Put every command back to its default key? Keys you "
                                  "changed are lost."))
            .withButton(Lang::tr("Reset"))
            .withButton(Lang::tr("Cancel")),
        [this, &registry = registry, alive = alive, changed = onChanged](int result)
        {
            if (result != 1)
            {
                sayAnswer(*alive, *this, registry, Lang::tr("Cancelled. The keys are unchanged."), false);
                return;
            }
            // Pad keys and learned keys are not the commands' and stay.
            registry.userKeys().clear();
            if (*alive)
            {
                captureRow = -1;
                afterKeyChange();
            }
            else if (changed)
                changed();
            sayAnswer(*alive, *this, registry, Lang::tr("All keys are back to their defaults."), false);
        });
}

int KeyCommandsUi::Content::getNumRows()
{
    return (int) rows.size();
}

void KeyCommandsUi::Content::paintListBoxItem(int row, juce::Graphics& g, int w, int h, bool selected)
{
    if (row < 0 || row >= (int) rows.size())
        return;
    const auto& entry = rows[(size_t) row];
    if (!entry.command)
    {
        g.fillAll(Theme::topbarBg);
        g.setColour(Theme::textDim);
        g.setFont(juce::Font(11.0f, juce::Font::bold));
        g.drawText(entry.heading.toUpperCase(), 10, 0, w - 20, h, juce::Justification::centredLeft, true);
        return;
    }
    const auto& command = *entry.command;
    if (selected)
        g.fillAll(Theme::selection);
    g.setColour(Theme::textNormal);
    g.setFont(juce::Font(13.0f));
    g.drawText(describe(command), 12, 0, w - 260, h, juce::Justification::centredLeft, true);
    if (!isUnchanged(registry, command.id))
    {
        // On the selection the accent would vanish into the highlight.
        g.setColour(selected ? Theme::textBright : Theme::accentBlue);
        g.setFont(juce::Font(10.0f));
        g.drawText(Lang::tr("changed"), w - 310, 0, 70, h, juce::Justification::centredRight, true);
    }

    const bool capturing = row == captureRow;
    const bool conflict = KeyCommands::hasConflict(registry, command.id);
    const bool hasKey = KeyCommands::keyTextFor(registry, command.id).isNotEmpty();
    g.setColour(Theme::buttonBg);
    g.fillRoundedRectangle((float) (w - 230), 3.0f, 170.0f, 22.0f, 4.0f);
    const auto edge = capturing ? Theme::accentBlue : conflict ? warningColour() : Theme::buttonBorder;
    g.setColour(edge);
    g.drawRoundedRectangle((float) w - 229.5f, 3.5f, 169.0f, 21.0f, 4.0f, 1.0f);
    g.setColour(capturing || conflict ? edge : hasKey ? Theme::textNormal : Theme::textDim);
    g.setFont(juce::Font(12.0f));
    g.drawText(capturing ? Lang::tr("Press keys") : keyLabel(registry, command.id), w - 230, 3, 170, 22,
               juce::Justification::centred, true);
    if (hasKey)
    {
        g.setColour(Theme::textDim);
        g.drawLine((float) (w - 44), 9.0f, (float) (w - 34), 19.0f, 1.5f);
        g.drawLine((float) (w - 44), 19.0f, (float) (w - 34), 9.0f, 1.5f);
    }
}

juce::String KeyCommandsUi::Content::getNameForRow(int row)
{
    if (row < 0 || row >= (int) rows.size())
        return {};
    const auto& entry = rows[(size_t) row];
    if (!entry.command)
        return entry.heading + Lang::tr(" commands");
    const auto& command = *entry.command;
    juce::String keyPart;
    if (row == captureRow)
        keyPart = "press the new keys";
    else if (KeyCommands::keyTextFor(registry, command.id).isNotEmpty())
        keyPart = keyLabel(registry, command.id);
    else
        keyPart = "no key";
    auto name = describe(command) + ", " + keyPart;
    if (KeyCommands::hasConflict(registry, command.id))
        name << Lang::tr(", conflict");
    if (!isUnchanged(registry, command.id))
        name << ", changed";
    return name;
}

void KeyCommandsUi::Content::listBoxItemClicked(int row, const juce::MouseEvent& e)
{
    if (commandAt(row) == nullptr)
        return;
    const int w = list.getVisibleRowWidth();
    const int x = e.x, y = e.y;
    if (x >= w - 50 && x < w - 28 && y > 2 && y < 25)
        clearKey(row);
    else if (x >= w - 230 && x < w - 60 && y >= 3 && y < 25)
        beginCapture(row);
}

void KeyCommandsUi::Content::returnKeyPressed(int row)
{
    beginCapture(row);
}

void KeyCommandsUi::Content::deleteKeyPressed(int row)
{
    clearKey(row);
}

void KeyCommandsUi::Content::textEditorTextChanged(juce::TextEditor&)
{
    rebuildRows();
}

void KeyCommandsUi::Content::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    if (onClose)
        onClose();
}

bool KeyCommandsUi::Content::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey && captureRow < 0)
    {
        if (onClose)
            onClose();
        return true;
    }
    return false;
}

bool KeyCommandsUi::Content::Box::keyPressed(const juce::KeyPress& key)
{
    if (owner.captureKey(key))
        return true;
    return juce::ListBox::keyPressed(key);
}

void KeyCommandsUi::Content::paint(juce::Graphics& g)
{
    g.fillAll(Theme::sectionBg);
}

void KeyCommandsUi::Content::resized()
{
    auto area = getLocalBounds().reduced(10);
    area.setSize(juce::jmax(0, area.getWidth()), juce::jmax(0, area.getHeight()));
    search.setBounds(area.removeFromTop(juce::jmin(28, area.getHeight())));
    area.removeFromTop(8);
    auto bottom = area.removeFromBottom(30);
    area.removeFromBottom(8);
    list.setBounds(area);
    closeButton.setBounds(bottom.removeFromRight(90));
    bottom.removeFromRight(8);
    resetButton.setBounds(bottom.removeFromRight(90));
    status.setBounds(bottom);
}

KeyCommandsUi::Window::Window(CommandRegistry& registry)
    : juce::DocumentWindow(Lang::tr("Key Commands"), Theme::bodyBg, juce::DocumentWindow::closeButton)
{
    setUsingNativeTitleBar(true);
    content = new Content(registry);
    content->onClose = [this] { closeButtonPressed(); };
    setContentOwned(content, true);
    setResizable(true, false);
    limits.limitWindow(520, 300, 1200, 1000);
    juce::Component::SafePointer<Window> weak(this);
    juce::MessageManager::callAsync(
        [weak]
        {
            if (auto* window = weak.getComponent())
            {
                auto& c = window->getContent();
                if (const int row = c.firstCommandRow(); row >= 0)
                    c.getList().selectRow(row);
                if (c.getList().isShowing())
                    c.getList().grabKeyboardFocus();
            }
        });
}

void KeyCommandsUi::Window::closeButtonPressed()
{
    if (onClose)
        onClose();
}
