/*
 * Builds the card shown outside a room and the new-room form, and turns the filled form into one
 * JSON text for actions.createRoom. The choices live in the panel's form struct, while name and
 * password stay in their text fields until submitForm copies them over. A click handler changes
 * that state and asks for an asynchronous update; the build methods read the state when they next
 * run, which is how a key gets its new look. A refused form leaves its reason in formError, which
 * buildForm prints above the Cancel and Start keys.
 */
#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "jamroom/client/ui/VeyraPanel.h"

// The way into a room: the not-in-room card and the new-room form.
namespace VeyraUi
{
using Lang::tr;

// The static list is built on the first call, so the returned reference stays valid from then on.
// The words are used untranslated, both as menu text and as the tags sent with the room, so
// renaming one here changes what new rooms carry.
const juce::StringArray& Panel::roomTags()
{
    static const juce::StringArray tags{"Jam", "Podcast", "Rock", "Jazz", "Electronic", "Hip hop", "Other"};
    return tags;
}

void Panel::buildNotInRoom(const VeyraModel::State&)
{
    auto* card = addCard(tr("IN ROOM"), {});
    auto* newRoom = addButton(
        *card, tr("New room..."), tr("Make a room; you are in it as the owner."),
        [this]
        {
            // Form() puts the choices back to their defaults, but the two text fields are not part
            // of it and would keep their old text, the password included, if they were not cleared
            // as well.
            formOpen = true;
            form = Form();
            formError.clear();
            newRoomNameField.clear();
            newRoomPasswordField.clear();
            actions.state().notice.clear();
            triggerAsyncUpdate();
        },
        false, true);
    card->addRow({{newRoom, 0}}, 30);
    pasteRow(*card);
}

void Panel::buildForm(const VeyraModel::State&)
{
    auto* card = addCard(tr("NEW ROOM"), {});
    card->addRow({{&newRoomNameField, 0}}, 30);

    // Makes one of the two visibility keys. Each compares its own value with form.isPublic, so
    // exactly one of the pair is lit.
    auto visibility = [this, card](const juce::String& label, const juce::String& tip, bool publicRoom)
    {
        return addButton(
            *card, label, tip,
            [this, publicRoom]
            {
                form.isPublic = publicRoom;
                triggerAsyncUpdate();
            },
            form.isPublic == publicRoom, true);
    };
    card->addRow({{visibility(tr("Private"), tr("Only people with the invite link find it."), false), 0},
                  {visibility(tr("Public"), tr("Listed under Public rooms."), true), 0}},
                 30);

    if (form.isPublic)
    {
        auto* tags = addButton(*card, form.tags.isEmpty() ? tr("None") : form.tags.joinIntoString(", "),
                               tr("Tags of the room (several allowed)."), {}, false, true);
        tags->setTitle(tr("Tags"));
        juce::Component::SafePointer<Panel> panel(this);
        tags->onClick = [this, tags, panel]
        {
            juce::PopupMenu menu;
            for (const auto& tag : roomTags())
                menu.addItem(tag, true, form.tags.contains(tag),
                             [panel, tag]
                             {
                                 if (panel == nullptr)
                                     return;
                                 // A ticked tag is taken off; an unticked one goes on only while
                                 // fewer than five are chosen. With five on, picking a sixth
                                 // changes nothing until one is removed.
                                 auto& chosen = panel->form.tags;
                                 if (chosen.contains(tag))
                                     chosen.removeString(tag);
                                 else if (chosen.size() < 5)
                                     chosen.add(tag);
                                 panel->triggerAsyncUpdate();
                             });
            showMenu(menu, tags);
        };
        card->addRow({{addLabel(*card, tr("Tags")), 80}, {tags, 0}}, 30);
    }

    auto* size = card->keep(new juce::ComboBox());
    // The number of people doubles as the item id, so getSelectedId gives the size directly. An id
    // must not be 0, which a ComboBox keeps for "nothing selected".
    for (int people : {2, 3, 4, 6, 8, 12, 16})
        size->addItem(juce::String(people) + " " + tr("people"), people);
    size->setSelectedId(form.size, juce::dontSendNotification);
    size->setTitle(tr("Size"));
    size->setTooltip(tr("How many people the room holds."));
    size->onChange = [this, size] { form.size = size->getSelectedId(); };
    card->addRow({{addLabel(*card, tr("Size")), 80}, {size, 0}}, 30);
    card->addRow({{addLabel(*card, tr("Password")), 80}, {&newRoomPasswordField, 0}}, 30);

    addNote(*card, tr("Quality"), Theme::textDim, false);
    auto pick = [this](const juce::String& key)
    {
        form.quality = key;
        triggerAsyncUpdate();
    };
    card->addRow({{qualityKey(*card, "standard", tr("Standard"), form.quality, true, pick), 0},
                  {qualityKey(*card, "high", tr("High"), form.quality, true, pick), 0},
                  {qualityKey(*card, "lossless", tr("Lossless"), form.quality, true, pick), 0}},
                 30);
    addNote(*card, tr("Anyone with the invite link can join. The room ends when the last person leaves."),
            Theme::textDim, false);
    if (formError.isNotEmpty())
        addNote(*card, formError, Theme::muteRed, false);

    auto* cancel = addButton(
        *card, tr("Cancel"), tr("Close the form without making a room."),
        [this]
        {
            formOpen = false;
            triggerAsyncUpdate();
        },
        false, true);
    auto* start = addButton(
        *card, tr("Start room"), tr("Make the room."), [this] { submitForm(); }, false, true);
    card->addRow({{cancel, 0}, {start, 0}}, 30);
}

void Panel::submitForm()
{
    // A successful submit sets formOpen to false, so a second call before the form is rebuilt ends
    // here and cannot make a second room.
    if (!formOpen)
        return;
    form.name = newRoomNameField.getText();
    form.password = newRoomPasswordField.getText();
    const auto name = form.name.trim();
    juce::String error;
    // The first failing test gives the message. The trimmed name is what counts: spaces alone are
    // refused as empty, 40 characters pass and 41 do not.
    if (name.isEmpty())
        error = tr("Give the room a name.");
    else if (name.length() > 40)
        error = tr("The name is too long.");
    else if (form.size < 2 || form.size > 16)
        error = tr("A room holds 2 to 16 people.");
    formError = error;
    if (error.isEmpty())
    {
        juce::Array<juce::var> tags;
        // Tags picked while the form stood on Public stay in form.tags after a switch to Private,
        // so a private room is given an empty array instead.
        if (form.isPublic)
            for (const auto& tag : form.tags)
                tags.add(tag);
        auto* settings = new juce::DynamicObject();
        settings->setProperty("name", name);
        settings->setProperty("visibility", form.isPublic ? "public" : "private");
        settings->setProperty("password", form.password);
        settings->setProperty("tags", tags);
        settings->setProperty("limit", form.size);
        settings->setProperty("quality", form.quality);
        settings->setProperty("kind", "quick");
        // The var holds the DynamicObject by reference count and frees it once the text is made.
        // The name goes out trimmed, the password exactly as typed.
        actions.createRoom(juce::JSON::toString(juce::var(settings), true));
        formOpen = false;
    }
    else
        A11y::announce(*this, error, false);
    triggerAsyncUpdate();
}

} // namespace VeyraUi
