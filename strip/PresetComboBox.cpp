/*
 * Fills one of two popups from the combo box's own items: the scene picker when isScene is set,
 * otherwise a menu of rows. Both run asynchronously and report back through weak pointers, so the
 * box may be destroyed while either is on screen. A menu result goes through handleMenuResult,
 * which separates the two extra commands from entry ids, while the picker calls back straight into
 * the box's hooks.
 */
#include "strip/PresetComboBox.h"

#include "app/TessaroLookAndFeel.h"
#include "effects/framework/ui/PresetMenuItem.h"

PresetComboBox::PresetComboBox() = default;

PresetComboBox::~PresetComboBox() = default;

juce::PopupMenu PresetComboBox::buildMenu()
{
    juce::PopupMenu menu;
    // An extra whose hook is unset gets the id 0 here, so its real id is handed over only when
    // there is something to call.
    addPresetMenuFooter(menu, onSave ? saveItemId : 0, onShowInExplorer ? showItemId : 0);
    const int selected = getSelectedId();
    for (int i = 0; i < getNumItems(); ++i)
    {
        const int id = getItemId(i);
        const auto text = getItemText(i);
        // Without an isEditable hook no row counts as editable, and its rename action below stays
        // an empty function.
        const bool editable = isEditable && isEditable(text);
        // The actions reach the owner only while the box lives; the owner posts what rebuilds it.
        juce::Component::SafePointer<PresetComboBox> weak(this);
        PresetMenuItem::Action remove = [weak](const juce::String& entry)
        {
            if (weak != nullptr && weak->onDelete)
                weak->onDelete(entry);
        };
        PresetMenuItem::Action rename;
        if (editable)
            rename = [weak](const juce::String& entry)
            {
                if (weak != nullptr && weak->onRename)
                    weak->onRename(entry);
            };
        addPresetMenuItem(menu, id, text, id == selected, editable, std::move(remove), std::move(rename));
    }
    return menu;
}

std::vector<ScenePicker::Row> PresetComboBox::sceneRows() const
{
    std::vector<ScenePicker::Row> rows;
    for (int i = 0; i < getNumItems(); ++i)
    {
        ScenePicker::Row row;
        row.name = getItemText(i);
        row.id = getItemId(i);
        row.current = row.id == getSelectedId();
        row.isScene = isScene && isScene(row.name);
        // Locking applies to scenes alone: a locked scene gives isScene true, locked true,
        // editable false, while an entry that is no scene gives false for all three, and isLocked
        // is not asked about it.
        row.locked = row.isScene && isLocked && isLocked(row.name);
        row.editable = row.isScene && !row.locked;
        rows.push_back(row);
    }
    return rows;
}

void PresetComboBox::showPopup()
{
    if (isScene)
    {
        // The picker may outlive the box: every hook goes through a weak reference.
        juce::Component::SafePointer<PresetComboBox> weak(this);
        // Captures which member to call, not a copy of the hook, so a hook that the owner replaces
        // or clears while the picker is open is looked up afresh at the moment of the call.
        const auto byName = [weak](std::function<void(const juce::String&)> PresetComboBox::*hook)
        {
            return [weak, hook](const juce::String& name)
            {
                if (weak != nullptr && (weak->*hook))
                    (weak->*hook)(name);
            };
        };
        ScenePicker::Callbacks callbacks;
        callbacks.rows = [weak]
        { return weak != nullptr ? weak->sceneRows() : std::vector<ScenePicker::Row>(); };
        callbacks.onPick = [weak](int id)
        {
            if (weak != nullptr)
                weak->setSelectedId(id, juce::sendNotificationAsync);
        };
        // The optional callbacks are filled in only if the owner has the matching hook now, so a
        // hook set after the picker opens has no effect until the next opening.
        if (onDelete)
            callbacks.onDelete = byName(&PresetComboBox::onDelete);
        if (onRename)
            callbacks.onRename = byName(&PresetComboBox::onRename);
        if (onToggleLock)
            callbacks.onLock = byName(&PresetComboBox::onToggleLock);
        if (onMove)
            callbacks.onMove = [weak](int from, int to)
            {
                if (weak != nullptr && weak->onMove)
                    weak->onMove(from, to);
            };
        ScenePicker::show(*this, std::move(callbacks));
        // The picker is a window of its own, not the box's menu: the box must not stay "open", or the
        // framework ignores every later click on it.
        hidePopup();
        return;
    }
    auto menu = buildMenu();
    const int rowHeight = TessaroLookAndFeel::bigMenuItemHeight();
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent(this)
                             .withMinimumWidth(getWidth())
                             .withMaximumNumColumns(1)
                             .withStandardItemHeight(rowHeight)
                             .withItemThatMustBeVisible(getSelectedId());
    menu.showMenuAsync(options,
                       [weak = juce::Component::SafePointer<PresetComboBox>(this)](int result)
                       {
                           if (weak != nullptr)
                               weak->handleMenuResult(result);
                       });
}

void PresetComboBox::handleMenuResult(int result)
{
    if (isPopupActive())
    {
        hidePopup();
        juce::PopupMenu::dismissAllActiveMenus();
        repaint();
    }
    // Must come before the test for a positive result: both command ids are large positive numbers
    // and would otherwise be selected as entries.
    if (result == saveItemId || result == showItemId)
    {
        // The hook runs from a later message, by which time the box may have gone or the hook may
        // have been cleared, so both are checked again there.
        juce::MessageManager::callAsync(
            [weak = juce::Component::SafePointer<PresetComboBox>(this), result]
            {
                if (weak == nullptr)
                    return;
                auto& hook = result == saveItemId ? weak->onSave : weak->onShowInExplorer;
                if (hook)
                    hook();
            });
        return;
    }
    // A menu closed without a choice reports 0, which leaves the selection alone.
    if (result > 0)
        setSelectedId(result, juce::sendNotificationAsync);
}
