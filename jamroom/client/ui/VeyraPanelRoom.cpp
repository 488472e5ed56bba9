/*
 * Builds the card of the current room, from its header and member rows to the quality keys, the
 * invite link and the ways out, and makes the menus for the room and for one person. buildRoom
 * lays everything out from one state of the model. What moves between builds, such as levels, link
 * states and delays, is refreshed by callbacks in tickers, which read actions.state() anew and
 * write to the components they captured. Those captures are bare pointers, so a ticker must not
 * outlive its card. The user's role, found in the member list, decides which controls are enabled,
 * and requests leave through actions.
 */
#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "jamroom/client/VeyraTexts.h"
#include "jamroom/client/ui/VeyraPanel.h"

// The room card, its member rows and the room and person menus.
namespace VeyraUi
{
using Lang::tr;

namespace
{
juce::String text(const juce::var& object, const char* key)
{
    return object.getProperty(key, {}).toString();
}

// A missing property counts as false, so an entry without "muted" or "maySpeak" is treated as
// having neither.
bool flag(const juce::var& object, const char* key)
{
    return (bool) object.getProperty(key, false);
}

// The scan does not stop at a hit, so the last link with the id wins; null means there is none.
// The result points into model.links: use it at once and do not keep it from one tick to the next.
const VeyraModel::Link* linkOf(const VeyraModel::State& model, const juce::String& id)
{
    const VeyraModel::Link* found = nullptr;
    for (const auto& link : model.links)
        if (link.id == id)
            found = &link;
    return found;
}
} // namespace

// One key of a quality row, used by the room card and by the new-room form. It is lit when its key
// equals current, so a current value outside the three keys lights none. The handler keeps its own
// copy of pick and key, since both arguments are gone by the time of the click.
juce::TextButton* Panel::qualityKey(Card& card, const juce::String& key, const juce::String& label,
                                    const juce::String& current, bool enabled,
                                    std::function<void(const juce::String&)> pick)
{
    return addButton(
        card, label, tr("Sound quality: ") + label, [pick, key] { pick(key); }, current == key, enabled);
}

void Panel::buildRoom(const VeyraModel::State& model)
{
    const juce::var room = model.room;
    const auto members = room.getProperty("members", {});
    const auto privateBy = text(room, "privateBy");
    juce::String myRole, starterName;
    bool starter = false;
    // Anything but an array counts as no members, so the loops below never index into it.
    const int count = members.isArray() ? members.size() : 0;
    for (int i = 0; i < count; ++i)
    {
        const auto& m = members[i];
        // The entry marked "you" is the only source of the user's role. Without one, myRole stays
        // empty, manager is false and the controls kept for managers are disabled. The same pass
        // finds the name behind privateBy for the Private note further down.
        if (flag(m, "you"))
        {
            myRole = text(m, "role");
            starter = text(m, "id") == privateBy;
        }
        if (text(m, "id") == privateBy)
            starterName = text(m, "name");
    }
    const bool manager = myRole == "owner" || myRole == "moderator";
    const int limit = (int) room.getProperty("limit", 0);
    // Three members and a limit of 8 give "3 of 8"; a limit below 1 leaves the header without a
    // number.
    auto* card =
        addCard(tr("IN ROOM"), limit >= 1 ? juce::String(count) + " " + tr("of") + " " + juce::String(limit)
                                          : juce::String());

    // Header: name, lock mark, menu.
    auto* name = card->keep(
        new Words(text(room, "name"), Theme::textBright, true, 15.0f, juce::Justification::centredLeft));
    auto* menuButton = addButton(
        *card, "...", tr("Room menu: invite link, lock, who may speak, Private mode."), {}, false, true);
    menuButton->setTitle(tr("Room menu"));
    // manager and starter are kept as they were at this build, while makeRoomMenu reads the lock,
    // the speak mode and Private mode when the menu opens.
    menuButton->onClick = [this, menuButton, manager, starter] { roomMenu(menuButton, manager, starter); };
    // One mark stands for three cases: the room is locked, it has a password, or it is private.
    if (flag(room, "locked") || flag(room, "password") || text(room, "visibility") == "private")
    {
        auto* lock = card->keep(new Lock());
        card->addRow({{name, 0}, {lock, 20}, {menuButton, 40}}, 30);
    }
    else
        card->addRow({{name, 0}, {menuButton, 40}}, 30);

    // Status line with its link dot.
    auto* status = new Words(roomStatusText(model, Lang::engineText()), Theme::textDim, false, 14.0f,
                             juce::Justification::topLeft);
    status->dotColour = Theme::textDim.getARGB();
    card->addLine(status, 6);
    tickers.push_back(
        [this, status]
        {
            const auto& now = actions.state();
            // States 1 and 2 count as live, 3 as failed. One live link is enough for green: links
            // in states 3 and 1 give green, 3 alone gives red, and no links leave the dot dim.
            bool live = false, failed = false;
            for (const auto& link : now.links)
            {
                live = live || link.state == 1 || link.state == 2;
                failed = failed || link.state == 3;
            }
            const auto dot = (live ? Theme::meterGreen : failed ? Theme::muteRed : Theme::textDim).getARGB();
            // The ticker runs again and again, so the dot is repainted only when its colour has
            // changed.
            if (dot != status->dotColour)
            {
                status->dotColour = dot;
                status->repaint();
            }
            status->setText(roomStatusText(now, Lang::engineText()), Theme::textDim);
        });

    // Members, the user's own entry first.
    const auto speak = text(room, "speak");
    // The first pass builds the entry marked "you", the second all others in list order: A, B
    // (you), C comes out as B, A, C.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < count; ++i)
            if (flag(members[i], "you") == (pass == 0))
                buildMember(*card, members[i], myRole, speak);

    if (model.privateOn)
    {
        // The starter may have left the room since, in which case no member matches privateBy and
        // the note falls back to "somebody".
        const auto who = starter ? tr("you") : starterName.isNotEmpty() ? starterName : tr("somebody");
        addNote(*card, tr("Private: off the air, started by ") + who, Theme::soloYellow, false);
    }
    if (model.closeSeconds > 0)
    {
        addNote(*card, closingText(model.closeSeconds, Lang::engineText()), Theme::soloYellow, false);
        // Fetches the label that addNote has just made. This holds only while the note is the last
        // row and its first item is a Words, so no row may be added between these two statements.
        auto* line = static_cast<Words*>(card->rows.back().items.front().component);
        tickers.push_back(
            [this, line] {
                line->setText(closingText(actions.state().closeSeconds, Lang::engineText()),
                              Theme::soloYellow);
            });
    }

    // Mode, picked from the delays.
    auto* modeValue =
        card->keep(new Words({}, Theme::textNormal, false, 14.0f, juce::Justification::centredLeft));
    card->addRow({{addLabel(*card, tr("Mode")), 70}, {modeValue, 0}}, 30);
    tickers.push_back(
        [this, modeValue]
        {
            const auto& now = actions.state();
            double largest = 0;
            // The slowest link decides the mode. Links of 12 and 65 ms give a largest delay of 65
            // and so "Relaxed"; 40 still counts as "Real-time" and 100 as "Relaxed". Without
            // links, or with no delay above 0, a dash is shown.
            for (const auto& link : now.links)
                largest = juce::jmax(largest, link.delayMs);
            const auto mode = now.links.empty() || largest <= 0 ? juce::String("-")
                              : largest <= 40                   ? tr("Real-time")
                              : largest <= 100                  ? tr("Relaxed")
                                                                : tr("Leader-follower");
            modeValue->setText(mode, Theme::textNormal);
        });
    addNote(*card, tr("picked from the delays"), Theme::textDim, false);

    // Quality and its scope.
    const auto quality = room.getProperty("quality", "high").toString();
    const auto scope = room.getProperty("scope", "room").toString();
    addNote(*card, tr("Quality"), Theme::textDim, false);
    // setQuality takes quality and scope together, so each handler changes one and repeats the
    // other as it was at this build. A click on Lossless while the scope is "each" sends
    // "lossless" with "each".
    auto pick = [this, scope](const juce::String& key)
    {
        actions.setQuality(key, scope);
        triggerAsyncUpdate();
    };
    card->addRow({{qualityKey(*card, "standard", tr("Standard"), quality, manager, pick), 0},
                  {qualityKey(*card, "high", tr("High"), quality, manager, pick), 0},
                  {qualityKey(*card, "lossless", tr("Lossless"), quality, manager, pick), 0}},
                 30);
    auto scopeButton = [this, card, quality, manager](const juce::String& label, const juce::String& tip,
                                                      const juce::String& key, bool on)
    {
        return addButton(
            *card, label, tip,
            [this, quality, key]
            {
                actions.setQuality(quality, key);
                triggerAsyncUpdate();
            },
            on, manager);
    };
    // The Room key is lit for every scope other than "each", so exactly one of the two is lit even
    // for an unknown word.
    card->addRow(
        {{scopeButton(tr("Room"), tr("One quality for everybody."), "room", scope != "each"), 0},
         {scopeButton(tr("Each person"), tr("Each person sends what they chose."), "each", scope == "each"),
          0}},
        30);
    const auto qualityLabel = quality == "standard"   ? tr("Standard")
                              : quality == "lossless" ? tr("Lossless")
                                                      : tr("High");
    addNote(*card,
            scope == "each" ? tr("Each person sends what they chose.")
                            : tr("Everyone sends ") + qualityLabel + ".",
            Theme::textDim, false);

    // What the user sends.
    auto* sendValue = card->keep(
        new Words(tr("To Veyra"), Theme::textNormal, false, 14.0f, juce::Justification::centredLeft));
    card->addRow({{addLabel(*card, tr("Send")), 70}, {sendValue, 0}}, 30);
    addNote(*card, tr("The room hears the channels whose OUTPUT is Veyra."), Theme::textDim, false);

    // Invite link.
    const auto invite = text(room, "invite");
    if (invite.isNotEmpty())
    {
        addNote(*card, tr("Invite link"), Theme::textDim, false);
        // A read-only editor lets the user select the link by hand, which a plain label would not.
        auto* editor = card->keep(new juce::TextEditor());
        editor->setReadOnly(true);
        editor->setFont(juce::Font(14.0f));
        editor->setText(invite, false);
        editor->setIndents(8, 0);
        editor->setJustification(juce::Justification::centredLeft);
        // With the caret at the start, a link longer than the box shows its beginning.
        editor->setCaretPosition(0);
        editor->setTitle(tr("Invite link"));
        auto* copy =
            addButton(*card, tr("Copy"), tr("Copy the invite link of this room. It works for 7 days."), {},
                      false, true);
        copy->onClick = [copy, invite]
        {
            juce::SystemClipboard::copyTextToClipboard(invite);
            copy->setButtonText(tr("Copied"));
            A11y::announce(*copy, tr("Invite link copied"), false);
        };
        // The width is measured for "Copied", because the key changes to that text after a click
        // and must still have room for it.
        card->addRow({{editor, 0}, {copy, buttonWidth(tr("Copied"), 70)}}, 30);
    }

    // Leave and End for everyone.
    auto* end = addButton(
        *card, tr("End for everyone"),
        manager ? tr("End Veyra for everyone") : tr("Only the owner or a moderator can end it for everyone"),
        [this] { confirmEnd(); }, false, manager);
    end->setColour(juce::TextButton::textColourOffId, Theme::muteRed);
    // Leave acts at once and is open to everybody, while End goes through the question in
    // confirmEnd and is enabled for managers only.
    auto* leave = addButton(
        *card, tr("Leave"), tr("Leave the room."),
        [this]
        {
            actions.leaveRoom();
            triggerAsyncUpdate();
        },
        false, true);
    card->addRow({{leave, 0}, {end, 0}}, 30);
}

void Panel::confirmEnd()
{
    auto* window =
        new juce::AlertWindow(tr("End for everyone"), tr("The room closes for every person in it."),
                              juce::MessageBoxIconType::WarningIcon, this);
    window->addButton(tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    window->addButton(tr("End"), 1);
    DialogUtil::placeNearMouseSoon(*window);
    juce::Component::SafePointer<Panel> panel(this);
    // The call returns at once and the answer comes later through the callback, so the panel has
    // to be checked again there. Cancel and Escape give 0, End gives 1. The last argument makes
    // JUCE delete the window when it closes, so nothing here frees it.
    window->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [panel](int result)
                                {
                                    if (result == 1 && panel != nullptr)
                                    {
                                        panel->actions.endRoom();
                                        panel->triggerAsyncUpdate();
                                    }
                                }),
                            true);
}

// Lays out one member in one of two shapes. The user's own entry gets a meter across the full
// width and ends there; anyone else gets mute, volume and perhaps a menu, then lines about the
// connection and a ticker that follows their link. Which lines exist is settled here; the ticker
// only changes their text and tooltips.
void Panel::buildMember(Card& card, const juce::var& member, const juce::String& myRole,
                        const juce::String& speakMode)
{
    const auto id = text(member, "id");
    const auto name = text(member, "name");
    const auto role = text(member, "role");
    const bool you = flag(member, "you");
    const bool muted = flag(member, "muted");
    const auto roleText = role == "owner"       ? tr("Owner")
                          : role == "moderator" ? tr("Moderator")
                                                : juce::String();

    card.addSeparator();
    auto* person = card.keep(new Person(you ? tr("You") : name, muted ? tr("Muted by a moderator") : roleText,
                                        you ? Theme::accentBlue : avatarColour(id)));
    person->setHandle(handleOf(member));
    if (muted)
        person->detailColour = Theme::soloYellow.getARGB();
    auto* status = card.keep(new Words(you ? tr("Sending") : juce::String(), Theme::textDim, false, 14.0f,
                                       juce::Justification::centredRight));
    card.addRow({{person, 0}, {status, you ? 80 : 120}}, 40);
    auto* meter = card.keep(new Level());
    if (you)
    {
        card.addRow({{meter, 0}}, 6);
        // The user's own level is asked for with -1, where the other rows pass the slot of their
        // link.
        tickers.push_back([this, meter] { meter->setLevel(actions.takeLevel(-1)); });
        return;
    }

    // An owner may act on everyone else, a moderator only on plain members and not on the owner or
    // another moderator. The user's own row has already returned above.
    const bool canModerate = myRole == "owner" || (myRole == "moderator" && role == "member");
    const bool maySpeak = flag(member, "maySpeak");
    auto* mute = addButton(card, "M", tr("Mute this person on this computer only."), {},
                           actions.isPersonMuted(id), true);
    mute->setTitle(tr("Mute ") + name);
    mute->onClick = [this, mute, id]
    {
        // m is the state before the click, so !m is the new one and the announcement is picked the
        // other way round. Gain and mute go out in one call, so the gain is read back and passed
        // on; otherwise muting would change the volume.
        const bool m = actions.isPersonMuted(id);
        actions.setPersonAudio(id, actions.personGain(id), !m);
        mute->setToggleState(!m, juce::dontSendNotification);
        A11y::announce(*this, m ? tr("Not muted") : tr("Muted"), false);
    };
    auto* volume = card.keep(new Volume(name));
    // Maps the gain to a slider position from 0 to 1, with gain 0 at 0.8. One step of 0.1 is 3.8,
    // so the ends stand for -30.4 and 7.6, and a gain beyond them shows at the nearest end. The
    // handler below applies the exact inverse; change 38 and 0.8 in both or the slider will jump
    // on the next build.
    volume->setValue(juce::jlimit(0.0, 1.0, actions.personGain(id) / 38.0 + 0.8), juce::dontSendNotification);
    volume->onValueChange = [this, volume, id]
    {
        const double v = juce::jlimit(0.0, 1.0, volume->getValue());
        actions.setPersonAudio(id, (float) ((v - 0.8) * 38.0), actions.isPersonMuted(id));
    };
    std::vector<Card::Item> controls{{meter, 0}, {mute, 34}, {volume, 80}};
    if (canModerate)
    {
        auto* menu = addButton(card, "...", tr("What you may do with this person."), {}, false, true);
        menu->setTitle(tr("Menu of ") + name);
        // The key and the right-click on the person open the same menu. Both handlers copy the
        // role and flags of this build, because member is only a reference and gone by the time of
        // the click.
        menu->onClick = [this, menu, id, name, role, muted, maySpeak, myRole, speakMode]
        { personMenu(menu, id, name, role, muted, maySpeak, myRole, speakMode); };
        person->onMenu = [this, person, id, name, role, muted, maySpeak, myRole, speakMode]
        { personMenu(person, id, name, role, muted, maySpeak, myRole, speakMode); };
        controls.push_back({menu, 40});
    }
    card.addRow(controls, 30);

    const auto& model = actions.state();
    auto* breaking =
        card.keep(new Words({}, Theme::soloYellow, false, 14.0f, juce::Justification::centredLeft));
    // State 2 is a link that still runs, but badly. The warning is decided at build time, so it
    // comes or goes with the next build, not with a tick.
    bool degraded = false;
    for (const auto& link : model.links)
        degraded = degraded || (link.id == id && link.state == 2);
    if (degraded)
    {
        breaking->setText(tr("Breaking up"), Theme::soloYellow);
        card.addRow({{breaking, 0}}, 18);
    }
    // These stay null when their line is not needed, and the ticker tests each of them before use.
    Words *slowLine = nullptr, *delayLine = nullptr, *hiccupLine = nullptr;
    auto line = [&card](const juce::String& t, juce::Colour c)
    {
        auto* w = new Words(t, c, false, 14.0f, juce::Justification::topLeft);
        card.addLine(w, 6);
        return w;
    };
    for (const auto& link : model.links)
    {
        // Only running links, states 1 and 2, have delays and hiccups worth a line; for other
        // states the status text at the top of the row says enough.
        if (link.id != id || (link.state != 1 && link.state != 2))
            continue;
        if (link.slowPath)
            slowLine = line(tr("Slow path - your network blocks the fast path"), Theme::soloYellow);
        if (link.busy)
            line(tr("Sending at lower quality to ") + name + tr(" - their connection is busy"),
                 Theme::soloYellow);
        if (delayText(link, Lang::engineText()).isNotEmpty())
            delayLine = line(delayText(link, Lang::engineText()), Theme::textDim);
        if (link.hiccups >= 1)
            hiccupLine = line(hiccupText(link, Lang::engineText()), Theme::textDim);
    }
    // These labels carry tooltips, and JUCE shows a tooltip only for a component that takes the
    // mouse.
    for (auto* w : {status, slowLine, delayLine, hiccupLine})
        if (w != nullptr)
            w->setInterceptsMouseClicks(true, false);

    tickers.push_back(
        [this, id, meter, status, slowLine, delayLine, hiccupLine]
        {
            const auto& now = actions.state();
            // The link is looked up by id on every tick, because the list can change between ticks
            // and an old pointer would then dangle. A person without a link shows an empty meter
            // and the text for state 4.
            const auto* link = linkOf(now, id);
            if (link == nullptr)
            {
                meter->setLevel(0.0f);
                status->setText(linkStateText(4, Lang::engineText()), Theme::textDim);
                return;
            }
            meter->setLevel(actions.takeLevel(link->slot));
            if (link->state != 1 && link->state != 2)
            {
                status->setText(linkStateText(link->state, Lang::engineText()), Theme::textDim);
                return;
            }
            // The slow path hides the number of milliseconds, which is shown only for a known
            // delay. The colours change at 40 and 100 ms, the same bounds that pick the mode in
            // buildRoom.
            if (link->slowPath)
                status->setText(tr("Relay (slow path)"), Theme::soloYellow);
            else if (link->delayMs > 0)
            {
                const auto colour = link->delayMs <= 40    ? Theme::textNormal
                                    : link->delayMs <= 100 ? Theme::soloYellow
                                                           : Theme::muteRed;
                // Six decimals are written and the idle ones cut: 23.5 becomes "23.500000" and
                // then "23.5". For 40 the zeros go first and the point after them, in two steps;
                // trimming both kinds together would turn "40.000000" into "4".
                status->setText(
                    "Relay " +
                        juce::String(link->delayMs, 6).trimCharactersAtEnd("0").trimCharactersAtEnd(".") +
                        " ms",
                    colour);
            }
            else
                status->setText(linkStateText(link->state, Lang::engineText()), Theme::textDim);
            status->setTooltip(networkText(*link, Lang::engineText()));
            if (delayLine != nullptr)
            {
                delayLine->setText(delayText(*link, Lang::engineText()), Theme::textDim);
                delayLine->setTooltip(networkText(*link, Lang::engineText()));
            }
            if (hiccupLine != nullptr)
            {
                hiccupLine->setText(hiccupText(*link, Lang::engineText()), Theme::textDim);
                hiccupLine->setTooltip(msText(link->filledMs) + tr(" of audio filled in"));
            }
            if (slowLine != nullptr)
                slowLine->setTooltip(tr("Skipped ") + juce::String(link->lateSkipped) +
                                     tr(" late frames instead of queueing them"));
        });
}

void Panel::roomMenu(juce::Component* anchor, bool manager, bool starter)
{
    auto menu = makeRoomMenu(manager, starter);
    showMenu(menu, anchor);
}

juce::PopupMenu Panel::makeRoomMenu(bool manager, bool starter)
{
    const auto& model = actions.state();
    const auto invite = text(model.room, "invite");
    const bool locked = flag(model.room, "locked");
    const auto speak = model.room.getProperty("speak", "everyone").toString();
    const bool privateOn = model.privateOn;
    juce::Component::SafePointer<Panel> panel(this);

    juce::PopupMenu menu;
    menu.addItem(tr("Copy invite link"), invite.isNotEmpty(), false,
                 [panel, invite]
                 {
                     // Copying needs no panel, so it works even if the panel has gone meanwhile;
                     // only the announcement needs a live component.
                     juce::SystemClipboard::copyTextToClipboard(invite);
                     if (panel != nullptr)
                         A11y::announce(*panel.getComponent(), tr("Invite link copied"), false);
                 });
    menu.addItem(tr("Lock room"), manager, locked,
                 [panel, locked]
                 {
                     // Sends the opposite of the value seen when the menu opened, which is also
                     // what the tick showed, so the user gets the change they saw on offer.
                     if (panel != nullptr)
                         panel->actions.sendRequest(request("set", {{"locked", !locked}}));
                 });
    juce::PopupMenu who;
    // Each pair holds the English text, translated when the item is added, and the word sent as
    // "speak". The word must match what the room reports, or no item is ticked.
    for (const auto& [label, key] : {std::pair<const char*, const char*>{"Everyone speaks", "everyone"},
                                     {"Moderators speak", "moderators"},
                                     {"Chosen people speak", "chosen"}})
    {
        const juce::String k(key);
        who.addItem(tr(label), true, speak == k,
                    [panel, k]
                    {
                        if (panel != nullptr)
                            panel->actions.sendRequest(request("set", {{"speak", k}}));
                    });
    }
    menu.addSubMenu(tr("Who may speak"), who, manager);
    // Anybody may start Private mode, but only a manager or the person who started it may end it;
    // for others the item stays visible and disabled.
    menu.addItem(privateOn ? tr("End Private mode") : tr("Go Private"), !privateOn || manager || starter,
                 false,
                 [panel, privateOn]
                 {
                     if (panel != nullptr)
                         panel->actions.setPrivate(!privateOn);
                 });
    return menu;
}

void Panel::personMenu(juce::Component* anchor, const juce::String& id, const juce::String& name,
                       const juce::String& role, bool muted, bool maySpeak, const juce::String& myRole,
                       const juce::String& speakMode)
{
    auto menu = makePersonMenu(id, name, role, muted, maySpeak, myRole, speakMode);
    showMenu(menu, anchor);
}

juce::PopupMenu Panel::makePersonMenu(const juce::String& id, const juce::String& name,
                                      const juce::String& role, bool muted, bool maySpeak,
                                      const juce::String& myRole, const juce::String& speakMode)
{
    juce::Component::SafePointer<Panel> panel(this);
    auto send = [panel, id](const char* action)
    {
        return [panel, id, action]
        {
            if (panel != nullptr)
                panel->sendModeration(id, action);
        };
    };
    juce::PopupMenu menu;
    menu.addSectionHeader(name);
    // Each pair below offers only the step that changes something: a muted person gets "Unmute",
    // anyone else "Mute".
    if (muted)
        menu.addItem(tr("Unmute for the room"), send("unmute"));
    else
        menu.addItem(tr("Mute for the room"), send("mute"));
    // Speaking is granted person by person only in the "chosen" mode; in the other modes these
    // items are left out.
    if (speakMode == "chosen")
    {
        if (maySpeak)
            menu.addItem(tr("Stop from speaking"), send("stop"));
        else
            menu.addItem(tr("Allow to speak"), send("allow"));
    }
    // Only the owner may make or remove moderators, so a moderator who opens this menu does not
    // see these items.
    if (myRole == "owner")
    {
        if (role == "moderator")
            menu.addItem(tr("Remove as moderator"), send("removeModerator"));
        else
            menu.addItem(tr("Make moderator"), send("makeModerator"));
    }
    menu.addSeparator();
    menu.addItem(tr("Kick from room"), send("kick"));
    menu.addItem(tr("Ban from room..."),
                 [panel, id, name]
                 {
                     // The panel is the parent of the dialog, so it must exist before the window
                     // is made. It is checked a second time in the callback, because it can also
                     // go while the question is open.
                     if (panel == nullptr)
                         return;
                     auto* window = new juce::AlertWindow(
                         tr("Ban from room"), name + ": " + tr("this person cannot join this room again."),
                         juce::MessageBoxIconType::WarningIcon, panel.getComponent());
                     window->addButton(tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
                     // Return confirms the ban at once, whereas the End key in confirmEnd has no
                     // shortcut.
                     window->addButton(tr("Ban"), 1, juce::KeyPress(juce::KeyPress::returnKey));
                     DialogUtil::placeNearMouseSoon(*window);
                     window->enterModalState(true,
                                             juce::ModalCallbackFunction::create(
                                                 [panel, id](int result)
                                                 {
                                                     if (result == 1 && panel != nullptr)
                                                         panel->sendModeration(id, "ban");
                                                 }),
                                             true);
                 });
    return menu;
}

void Panel::sendModeration(const juce::String& id, const juce::String& action)
{
    // Every command of the person menu ends here, the confirmed ban too, as one "mod" request
    // naming the member and the action.
    actions.sendRequest(request("mod", {{"member", id}, {"action", action}}));
}

} // namespace VeyraUi
