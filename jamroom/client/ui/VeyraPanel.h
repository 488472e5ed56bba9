#pragma once

#include "jamroom/client/VeyraModel.h"
#include "jamroom/client/ui/VeyraWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <set>
#include <vector>

/** The jam-room page of the right sidebar: one scrolling column of cards rebuilt from the room model
    whenever what it shows changes, with small tickers for the values that move all the time.

    Thread: message
*/
namespace VeyraUi
{

class Panel : public juce::Component, public juce::Timer, public juce::AsyncUpdater
{
public:
    /** The values of the new-room form. */
    struct Form
    {
        juce::String name;
        juce::String password;
        juce::String quality = "high";
        juce::StringArray tags;
        bool isPublic = false;
        int size = 4;
    };

    explicit Panel(VeyraModel::Actions& actions);
    ~Panel() override;

    void rebuild();
    juce::String signature() const;
    void layoutCards();
    Card* addCard(const juce::String& title, const juce::String& subtitle);

    /** The plain card of a signed-out or unconnected panel; `why` says in dim words what is not
        available meanwhile. */
    void buildMessage(const juce::String& text, bool showSignIn, const juce::String& why = {});
    void buildFooter(const VeyraModel::State& model);
    void buildDevices(const VeyraModel::State& model);
    void pasteRow(Card& card);
    void joinPastedLink();
    void buildRoom(const VeyraModel::State& model);
    void buildMember(Card& card, const juce::var& member, const juce::String& myRole,
                     const juce::String& speakMode);
    void buildNotInRoom(const VeyraModel::State& model);
    void buildForm(const VeyraModel::State& model);
    void submitForm();
    void buildInvitations(const VeyraModel::State& model);
    void buildFriends(const VeyraModel::State& model);
    void sendFriendRequest();
    void buildRooms(const VeyraModel::State& model);
    void joinWithPassword();

    juce::TextButton* qualityKey(Card& card, const juce::String& key, const juce::String& label,
                                 const juce::String& current, bool enabled,
                                 std::function<void(const juce::String&)> pick);
    void confirmEnd();
    void roomMenu(juce::Component* anchor, bool manager, bool starter);
    void personMenu(juce::Component* anchor, const juce::String& id, const juce::String& name,
                    const juce::String& role, bool muted, bool maySpeak, const juce::String& myRole,
                    const juce::String& speakMode);
    /** The menus as they are shown, for the views and the tests that pick their items. */
    juce::PopupMenu makeRoomMenu(bool manager, bool starter);
    juce::PopupMenu makePersonMenu(const juce::String& id, const juce::String& name, const juce::String& role,
                                   bool muted, bool maySpeak, const juce::String& myRole,
                                   const juce::String& speakMode);
    void sendModeration(const juce::String& id, const juce::String& action);
    /** The friend menu, the blocked people's menu and the tag menu of the public rooms, as shown. */
    juce::PopupMenu makeFriendMenu(const juce::String& friendId);
    juce::PopupMenu makeBlockedMenu(const juce::Array<juce::var>& blocked);
    juce::PopupMenu makeTagMenu(const juce::StringArray& tags);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;
    void timerCallback() override;
    void handleAsyncUpdate() override;

    /** The room tags a new room may carry. */
    static const juce::StringArray& roomTags();

    std::function<void(bool)> onInviteBadge;
    VeyraModel::Actions& actions;
    juce::Viewport viewport;
    juce::Component content;
    juce::TextEditor inviteLinkField;
    juce::TextEditor addFriendField;
    juce::TextEditor roomSearchField;
    juce::TextEditor roomPasswordField;
    juce::TextEditor newRoomNameField;
    juce::TextEditor newRoomPasswordField;
    juce::OwnedArray<juce::Component> cards;
    std::vector<std::function<void()>> tickers;
    juce::TextButton* pasteJoinButton = nullptr;
    juce::TextButton* addFriendButton = nullptr;
    juce::String lastSignature;
    juce::String formError;
    juce::String passwordRoomId;
    juce::String tagFilter;
    Form form;
    std::set<juce::String> invitedFriends;
    int lastServiceState = 0;
    bool formOpen = false;
    bool showAllRooms = false;
    bool showOfflineFriends = false;

private:
    void runTickers();
    std::vector<juce::TextEditor*> fields();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Panel)
};

/** The larger of the minimum and the text's width in a 15 px font plus 22. */
int buttonWidth(const juce::String& text, int minimum);
/** A button the card owns but has not placed. */
juce::TextButton* addButton(Card& card, const juce::String& text, const juce::String& tooltip,
                            std::function<void()> onClick, bool toggled, bool enabled);
/** A full-width text line with a 6 px gap. */
void addNote(Card& card, const juce::String& text, juce::Colour colour, bool bold);
/** A dim label the card owns, for the caller to place. */
Words* addLabel(Card& card, const juce::String& text);
void setupField(juce::TextEditor& field, const juce::String& placeholder, const juce::String& tooltip,
                std::function<void()> onReturn);
/** One of eight colours picked by the text's hash. */
juce::Colour avatarColour(const juce::String& text);
/** Shows a menu next to a component, with touch-sized items and no result callback. */
void showMenu(juce::PopupMenu& menu, juce::Component* target);

} // namespace VeyraUi
