/*
 * Builds the jam-room page as a column of cards and keeps it in step with the room model. A 100 ms
 * timer ticks the model, compares signature() with the one of the last build and, when they
 * differ, has rebuild() delete the cards and make them anew. The text fields are members that the
 * cards merely borrow, so what the user typed outlives a rebuild. Button callbacks change the
 * model through the actions and then ask for an asynchronous rebuild, because a direct one would
 * delete the button whose click is still running. Values that move all the time are left to the
 * tickers, which run after each tick.
 */
#include "jamroom/client/ui/VeyraPanel.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "jamroom/client/VeyraTexts.h"

namespace VeyraUi
{
using Lang::tr;

// ---- Shared builder functions

int buttonWidth(const juce::String& text, int minimum)
{
    // A text 40.3 pixels wide gives 41 + 22 = 63, which beats a minimum of 56; one 30 pixels wide
    // gives 52, so the 56 holds.
    return juce::jmax(minimum, (int) std::ceil(juce::Font(15.0f).getStringWidthFloat(text)) + 22);
}

juce::TextButton* addButton(Card& card, const juce::String& text, const juce::String& tooltip,
                            std::function<void()> onClick, bool toggled, bool enabled)
{
    auto* button = card.keep(new juce::TextButton(text));
    button->setTitle(text);
    button->setTooltip(tooltip);
    button->setDescription(tooltip);
    button->getProperties().set("menuFont", true);
    // Sent without notification, so that setting the first state does not act as a click.
    button->setToggleState(toggled, juce::dontSendNotification);
    button->setEnabled(enabled);
    button->onClick = std::move(onClick);
    return button;
}

void addNote(Card& card, const juce::String& text, juce::Colour colour, bool bold)
{
    card.addLine(new Words(text, colour, bold, 14.0f, juce::Justification::topLeft), 6);
}

Words* addLabel(Card& card, const juce::String& text)
{
    return card.keep(new Words(text, Theme::textDim, false, 14.0f, juce::Justification::centredLeft));
}

void setupField(juce::TextEditor& field, const juce::String& placeholder, const juce::String& tooltip,
                std::function<void()> onReturn)
{
    // setFont() alone affects only text added later, so text already in the field is changed
    // separately.
    field.applyFontToAllText(juce::Font(14.0f));
    field.setFont(juce::Font(14.0f));
    field.setTextToShowWhenEmpty(placeholder, Theme::textDim);
    field.setJustification(juce::Justification::centredLeft);
    field.setIndents(8, 0);
    field.setTitle(placeholder);
    field.setTooltip(tooltip);
    field.onReturnKey = std::move(onReturn);
}

juce::Colour avatarColour(const juce::String& text)
{
    static const uint32_t colours[] = {0xFFE5484D, 0xFFE8902A, 0xFFE0A030, 0xFF4CC04A,
                                       0xFF2FB8C9, 0xFF3A7FE0, 0xFF8A4FE0, 0xFFD43F8F};
    // The cast keeps a negative hash from giving a negative index: -1 becomes 7, the last entry.
    // The mask fits a table of exactly eight colours and must change with its length. The same
    // text gets the same colour each time.
    return juce::Colour(colours[(uint32_t) text.hashCode() & 7u]);
}

void showMenu(juce::PopupMenu& menu, juce::Component* target)
{
    auto options = juce::PopupMenu::Options().withTargetComponent(target);
    int itemHeight = 30;
    if (dynamic_cast<TessaroLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr)
        itemHeight = TessaroLookAndFeel::bigMenuItemHeight();
    // Returns at once, before the user has picked anything; what an item does must come from the
    // item itself.
    menu.showMenuAsync(options.withStandardItemHeight(itemHeight));
}

// ---- Frame

Panel::Panel(VeyraModel::Actions& a) : actions(a)
{
    setTitle("Veyra");
    // The content is a member of the panel, so the viewport is told not to delete it.
    viewport.setViewedComponent(&content, false);
    viewport.setScrollBarsShown(true, false, true, false);
    viewport.setScrollBarThickness(8);
    addAndMakeVisible(viewport);

    setupField(inviteLinkField, tr("Paste an invite link"),
               tr("The invite link a friend sent you. Return joins."), [this] { joinPastedLink(); });
    setupField(addFriendField, tr("Add a friend: username or link"),
               tr("A username, a friend link or a friend code. Return adds."),
               [this] { sendFriendRequest(); });
    setupField(roomSearchField, tr("Search"), tr("Words in the room name. Return searches."),
               [this] { actions.searchRooms(roomSearchField.getText()); });
    setupField(roomPasswordField, tr("Password"), tr("The password of the room. Return joins."),
               [this] { joinWithPassword(); });
    setupField(newRoomNameField, tr("Room name"), tr("The name of the new room, up to 40 characters."),
               [this] { submitForm(); });
    setupField(newRoomPasswordField, tr("Password (optional)"),
               tr("Leave empty for a room without a password."), [this] { submitForm(); });
    roomPasswordField.setPasswordCharacter((juce::juce_wchar) 0x2022);
    newRoomPasswordField.setPasswordCharacter((juce::juce_wchar) 0x2022);
    newRoomNameField.setInputRestrictions(40);
    newRoomPasswordField.setInputRestrictions(40);
    inviteLinkField.onTextChange = [this]
    {
        // The button exists only while a paste row is on the page; rebuild() resets the pointer
        // before it deletes the cards.
        if (pasteJoinButton != nullptr)
            pasteJoinButton->setEnabled(inviteLinkField.getText().trim().isNotEmpty());
    };
    addFriendField.onTextChange = [this]
    {
        if (addFriendButton != nullptr)
            addFriendButton->setEnabled(addFriendField.getText().trim().isNotEmpty());
    };
    // Comes after the field setup, since the cards built here may already borrow the fields.
    rebuild();
    startTimer(100);
}

Panel::~Panel()
{
    stopTimer();
    // A rebuild still queued must not reach a panel that is being destroyed.
    cancelPendingUpdate();
    // The cards do not own the fields, so these are taken out before the cards are deleted. The
    // tickers go before the cards too, so that none is left holding a pointer into them.
    for (auto* field : fields())
        if (auto* parent = field->getParentComponent())
            parent->removeChildComponent(field);
    tickers.clear();
    cards.clear();
}

std::vector<juce::TextEditor*> Panel::fields()
{
    // Every field that a card borrows belongs in this list: rebuild() and the destructor use it to
    // detach the fields, and rebuild() also uses it to give the focus back.
    return {&inviteLinkField,   &addFriendField,   &roomSearchField,
            &roomPasswordField, &newRoomNameField, &newRoomPasswordField};
}

void Panel::rebuild()
{
    juce::TextEditor* focused = nullptr;
    auto* focus = juce::Component::getCurrentlyFocusedComponent();
    for (auto* field : fields())
    {
        // The focus may sit on a component inside the editor, so its parents count as well. It has
        // to be noted before the field is detached, which loses the focus.
        if (focus != nullptr && (focus == field || field->isParentOf(focus)))
            focused = field;
        if (auto* parent = field->getParentComponent())
            parent->removeChildComponent(field);
    }
    const auto& model = actions.state();
    // The record of invited friends holds for one stay in a room.
    if (!model.inRoom)
        invitedFriends.clear();
    // Read before the cards go and set again after layoutCards(), because the viewport limits the
    // position to the size of its content.
    const auto position = viewport.getViewPosition();
    tickers.clear();
    pasteJoinButton = nullptr;
    addFriendButton = nullptr;
    cards.clear();
    // Taken from the state these cards are built from, so the next tick rebuilds only if something
    // has changed since.
    lastSignature = signature();

    if (model.keyProblem.isNotEmpty())
    {
        auto* card = addCard({}, {});
        card->flat = true;
        card->addLine(
            new Words(model.keyProblem, Theme::soloYellow, false, 14.0f, juce::Justification::centredTop), 6);
    }
    // Being signed out wins over any service state. Signed in, state 4 gets the full page, 1 and 2
    // the connecting message, and any other value the message that Veyra cannot be reached. Within
    // the full page a current room hides the new-room form even if that is open.
    if (!model.signedIn)
        buildMessage(tr("Sign in with your Orlan account to join or make a room."), true,
                     tr("Rooms, Get Help and Remote support work only while you are signed in."));
    else if (model.service == 4)
    {
        buildInvitations(model);
        buildDevices(model);
        if (model.inRoom)
            buildRoom(model);
        else if (formOpen)
            buildForm(model);
        else
            buildNotInRoom(model);
        buildFriends(model);
        buildRooms(model);
        buildFooter(model);
    }
    else if (model.service == 1 || model.service == 2)
    {
        buildMessage(tr("Connecting to Veyra..."), false);
        buildFooter(model);
    }
    else
    {
        buildMessage(tr("Veyra cannot be reached right now. Check your internet connection."), false,
                     tr("Rooms, Get Help and Remote support need the connection to Veyra."));
        buildFooter(model);
    }
    layoutCards();
    viewport.setViewPosition(position);
    // A field that no new card has taken up has no parent and gets no focus; grabbing it also
    // needs a component that is on screen.
    if (focused != nullptr && focused->getParentComponent() != nullptr && focused->isShowing())
        focused->grabKeyboardFocus();
}

juce::String Panel::signature() const
{
    // Joins what the cards depend on into one text. A new model value shown on a card must be
    // added here or updated by a ticker, or it goes stale. The panel's own switches, such as
    // formOpen, are not part of it, so code that changes them has to ask for a rebuild itself.
    const auto& m = actions.state();
    juce::String s;
    // A running countdown enters only as "above zero": 30 to 29 leaves the text as it is, 1 to 0
    // changes it. The spikes and hiccups of the links below are reduced in the same way, which
    // avoids a rebuild for each new number.
    s << (int) m.signedIn << (int) m.signingIn << m.service << (int) m.inRoom << (int) m.privateOn << "|"
      << m.accountName() << "|" << m.notice << "|" << m.keyProblem << "|" << (int) (m.closeSeconds > 0) << "|"
      << juce::JSON::toString(m.friends, true) << "|" << juce::JSON::toString(m.rooms, true) << "|"
      << juce::JSON::toString(m.room, true) << "|" << m.account.getProperty("friendLink", {}).toString();
    for (const auto& invite : m.invites)
        s << "|i" << invite.id;
    for (const auto& d : m.devices)
        s << "|d" << d.id << "," << d.name << "," << (int) d.online << (int) d.canControl
          << (int) d.controlsMe << d.sameNetwork;
    for (const auto& l : m.links)
        s << "|l" << l.id << "," << l.slot << "," << l.state << (int) l.slowPath << (int) l.busy
          << (int) (l.spikesMs >= 1) << (int) (l.hiccups > 0);
    return s;
}

void Panel::layoutCards()
{
    // The 8 pixels leave room for the scroll bar, whose thickness is set in the constructor. Cards
    // are stacked with a gap of 8: heights of 100 and 60 put the second at y = 108 and make the
    // content 176 high.
    const int w = juce::jmax(200, viewport.getWidth() - 8);
    int y = 0;
    for (auto* c : cards)
    {
        // The list is typed as plain components, but addCard() fills it with cards, which makes
        // this cast valid.
        auto* card = static_cast<Card*>(c);
        const int h = card->preferredHeight(w);
        card->setBounds(0, y, w, h);
        y += h + 8;
    }
    content.setSize(w, juce::jmax(y, 1));
}

Card* Panel::addCard(const juce::String& title, const juce::String& subtitle)
{
    auto* card = new Card(title, subtitle);
    // The list owns the card and the content component merely shows it. The returned pointer is
    // good until the next rebuild.
    cards.add(card);
    content.addAndMakeVisible(card);
    return card;
}

void Panel::paint(juce::Graphics& g)
{
    g.fillAll(Theme::bodyBg);
}

void Panel::resized()
{
    viewport.setBounds(getLocalBounds());
    // A card's height depends on its width, so a new width means a new layout of the whole column.
    layoutCards();
}

void Panel::visibilityChanged()
{
    // Opening the page refreshes the room list if the service is already up; if it comes up later,
    // timerCallback() does the search.
    if (isVisible() && actions.state().service == 4)
        actions.searchRooms(roomSearchField.getText());
}

void Panel::runTickers()
{
    for (auto& ticker : tickers)
        ticker();
}

void Panel::timerCallback()
{
    actions.tick();
    const auto& model = actions.state();
    // Searches once on the change to state 4. The last state is stored even while the panel is
    // hidden, and visibilityChanged() then covers the missed search.
    if (isShowing() && model.service == 4 && lastServiceState != 4)
        actions.searchRooms(roomSearchField.getText());
    lastServiceState = model.service;
    if (signature() != lastSignature)
    {
        // A rebuild now could delete the button being pressed or the component an open menu
        // belongs to. It is only put off: lastSignature stays as it was, so the next tick tries
        // again.
        const bool modal = juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
        const bool mouseHeld = juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
        if (!modal && !mouseHeld)
            rebuild();
    }
    runTickers();
    if (onInviteBadge)
    {
        const auto incoming = model.friends.getProperty("incoming", {});
        // Reported on every tick, not just on a change, so the callback should be cheap and bear
        // repeated values.
        onInviteBadge(!model.invites.empty() || (incoming.isArray() && incoming.size() > 0));
    }
}

void Panel::handleAsyncUpdate()
{
    // Rebuilds without comparing signatures, as the change may be one that signature() does not
    // cover. The tickers run right away so that the new cards need not wait for the next tick.
    rebuild();
    runTickers();
}

// ---- Message, footer, devices, pasted link

void Panel::buildMessage(const juce::String& text, bool showSignIn, const juce::String& why)
{
    const auto& model = actions.state();
    auto* card = addCard({}, {});
    card->flat = true;
    card->addLine(new Words(text, Theme::textNormal, false, 14.0f, juce::Justification::centredTop), 12);
    if (model.notice.isNotEmpty())
        card->addLine(
            new Words(model.notice, Theme::soloYellow, false, 14.0f, juce::Justification::centredTop), 6);
    if (why.isNotEmpty())
        card->addLine(new Words(why, Theme::textDim, false, 13.0f, juce::Justification::centredTop), 8);
    if (showSignIn)
    {
        auto* button = addButton(
            *card, tr("Sign in"),
            tr("Sign in to your Orlan account in the browser; there is no password to type here."),
            [this]
            {
                actions.signIn();
                // Shows the new state soon after the click; the button stays disabled while
                // signing in is under way.
                triggerAsyncUpdate();
            },
            false, !model.signingIn);
        auto* left = card->keep(new juce::Component());
        auto* right = card->keep(new juce::Component());
        card->addRow({{left, 0}, {button, 160}, {right, 0}}, 30);
    }
}

void Panel::buildFooter(const VeyraModel::State& model)
{
    auto* card = addCard({}, {});
    card->flat = true;
    const auto handle = handleOf(model.account);
    auto text = tr("Signed in as ") + model.accountName();
    if (handle.isNotEmpty())
        text << "\n" << handle;
    auto* words = card->keep(new Words(text, Theme::textDim, false, 14.0f, juce::Justification::centredLeft));
    auto* button = addButton(
        *card, tr("Sign out"), tr("Sign out of your Orlan account on this computer."),
        [this]
        {
            actions.signOut();
            triggerAsyncUpdate();
        },
        false, true);
    // The row is taller when the handle adds a second line to the text.
    card->addRow({{words, 0}, {button, buttonWidth(tr("Sign out"), 34)}}, handle.isNotEmpty() ? 40 : 30);
}

void Panel::buildDevices(const VeyraModel::State& model)
{
    if (!model.signedIn)
        return;
    int n = 0;
    // Counts the other devices, switched off or not: three in the list including this one give 2.
    for (const auto& d : model.devices)
        n += d.isThis ? 0 : 1;
    auto* card = addCard(tr("YOUR DEVICES"), juce::String(n));
    if (n == 0)
    {
        addNote(*card, tr("None online. Sign in to Tessaro on your other device with this account."),
                Theme::textDim, false);
        return;
    }
    for (const auto& d : model.devices)
    {
        if (d.isThis)
            continue;
        const auto status = d.online ? (d.sameNetwork != 0 ? tr("online") : tr("online, on another network"))
                                     : tr("switched off");
        auto* person = card->keep(new Person(d.name, status, avatarColour(d.id)));
        person->refreshTitle();
        card->addRow({{person, 0}}, 40);
        // A pairing in either direction is enough to offer its removal.
        const bool paired = d.canControl || d.controlsMe;
        // A copy, because the callbacks run long after this loop, when the model's list may have
        // changed.
        const auto id = d.id;
        // Makes the button only when called, so an unpaired device gets none; each call adds
        // another one to the card.
        auto removeButton = [this, card, id]
        {
            return addButton(
                *card, tr("Remove access"),
                tr("Take the pairing between the two devices away; the next time the question comes again."),
                [this, id]
                {
                    actions.mirrorRevoke(id);
                    triggerAsyncUpdate();
                },
                false, true);
        };
        // Control needs a device that is online and on the same network. Otherwise the only button
        // offered is the removal of an existing pairing, and an unpaired device gets no button
        // row.
        if (d.online && d.sameNetwork != 0)
        {
            auto* control = addButton(
                *card, tr("Control"),
                tr("See and use this Tessaro from here. The other device is asked once."),
                [this, id]
                {
                    actions.mirrorStart(id);
                    triggerAsyncUpdate();
                },
                true, true);
            if (paired)
                card->addRow({{control, 0}, {removeButton(), 0}}, 30);
            else
                card->addRow({{control, 0}}, 30);
        }
        else if (paired)
            card->addRow({{removeButton(), 0}}, 30);
        card->addSeparator();
    }
}

void Panel::pasteRow(Card& card)
{
    // Worked out here because the text can outlive a rebuild, while onTextChange runs only on an
    // edit.
    const bool enabled = inviteLinkField.getText().trim().isNotEmpty();
    auto* join = addButton(
        card, tr("Join"), tr("Join the room of the pasted link."), [this] { joinPastedLink(); }, false,
        enabled);
    pasteJoinButton = join;
    card.addRow({{&inviteLinkField, 0}, {join, buttonWidth(tr("Join"), 56)}}, 30);
}

void Panel::joinPastedLink()
{
    const auto text = inviteLinkField.getText().trim();
    // The Return key also leads here, and the disabled button does not stop it, so blank text is
    // caught again.
    if (text.isEmpty())
        return;
    actions.joinInvite(text);
    // The rebuild that follows finds the field empty and makes the Join button disabled.
    inviteLinkField.clear();
    triggerAsyncUpdate();
}

} // namespace VeyraUi
