#include "platform/AtspiBridge.h"

#include "platform/ScreenReaderStatus.h"
#include "platform/linux/DBusSession.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace
{
using DBusSession::Message;

// Long enough for a loaded desktop, short enough that a hung bus delays a quit by little (the search
// thread is joined then).
constexpr int replyTimeoutMs = 500;
// How often the search thread asks whether the accessibility service came or went.
constexpr int searchIntervalMs = 2000;
// How soon the bridge looks again at what may change a moment after a notice and tell no one: a control
// a screen reader drove, a painted control with the focus, the layout changes that came too close to the
// last look at them. The bridge's timer runs this fast only while one of these waits.
constexpr int followUpIntervalMs = 150;
// How often the safety sweep looks at what nothing can tell of: a title set anew by code that tells no
// bridge, a painted display's value, a window minimised while another program had the keyboard (the
// framework hears nothing of that).
constexpr int safetySweepMs = 1000;
// The slice each safety sweep looks at: a title set anew reaches a screen reader's cache within half a
// minute at the largest mix, and a resting mixer costs the same however many objects were seen.
constexpr int sweepSlice = 32;
// A control a screen reader drove is looked at for this many follow-ups after: what it drives may change
// a moment later (the engine's answer), and tell of it to no one.
constexpr int drivenSweeps = 14;

constexpr const char* rootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* objectPrefix = "/org/a11y/atspi/accessible/";
constexpr const char* nullPath = "/org/a11y/atspi/null";
constexpr const char* cachePath = "/org/a11y/atspi/cache";

constexpr const char* accessibleIf = "org.a11y.atspi.Accessible";
constexpr const char* applicationIf = "org.a11y.atspi.Application";
constexpr const char* componentIf = "org.a11y.atspi.Component";
constexpr const char* actionIf = "org.a11y.atspi.Action";
constexpr const char* valueIf = "org.a11y.atspi.Value";
constexpr const char* textIf = "org.a11y.atspi.Text";
constexpr const char* selectionIf = "org.a11y.atspi.Selection";
constexpr const char* cacheIf = "org.a11y.atspi.Cache";
constexpr const char* objectEventIf = "org.a11y.atspi.Event.Object";
constexpr const char* windowEventIf = "org.a11y.atspi.Event.Window";
constexpr const char* focusEventIf = "org.a11y.atspi.Event.Focus";

// The screen reader's state numbers.
enum State : int
{
    active = 1,
    checked = 4,
    collapsed = 5,
    editable = 7,
    enabled = 8,
    expandable = 9,
    expanded = 10,
    focusable = 11,
    focused = 12,
    horizontal = 14,
    multiSelectable = 18,
    selectable = 22,
    selected = 23,
    sensitive = 24,
    showing = 25,
    singleLine = 26,
    vertical = 29,
    visible = 30,
    checkable = 41,
    readOnly = 43,
};

struct StateName
{
    State state;
    const char* name;
};

// The states whose changes are reported; focus has its own event.
constexpr StateName reportedStates[] = {
    {checked, "checked"},   {collapsed, "collapsed"}, {enabled, "enabled"},   {expanded, "expanded"},
    {selected, "selected"}, {sensitive, "sensitive"}, {showing, "showing"},   {visible, "visible"},
    {active, "active"},     {readOnly, "read-only"},  {editable, "editable"},
};

constexpr juce::uint64 bit(State s)
{
    return juce::uint64(1) << (int) s;
}

struct RoleInfo
{
    juce::uint32 number;
    const char* name;
};

constexpr juce::uint32 applicationRole = 75;

RoleInfo roleInfo(juce::AccessibilityRole role)
{
    using R = juce::AccessibilityRole;
    switch (role)
    {
        case R::button:
            return {43, "push button"};
        case R::toggleButton:
            return {62, "toggle button"};
        case R::radioButton:
            return {44, "radio button"};
        case R::comboBox:
            return {11, "combo box"};
        case R::image:
            return {27, "image"};
        case R::slider:
            return {51, "slider"};
        case R::label:
        case R::staticText:
            return {29, "label"};
        case R::editableText:
            return {79, "entry"};
        case R::menuItem:
            return {35, "menu item"};
        case R::menuBar:
            return {34, "menu bar"};
        case R::popupMenu:
            return {41, "popup menu"};
        case R::table:
            return {55, "table"};
        case R::tableHeader:
        case R::column:
            return {57, "table column header"};
        case R::row:
            return {90, "table row"};
        case R::cell:
            return {56, "table cell"};
        case R::hyperlink:
            return {88, "link"};
        case R::list:
            return {31, "list"};
        case R::listItem:
            return {32, "list item"};
        case R::tree:
            return {65, "tree"};
        case R::treeItem:
            return {91, "tree item"};
        case R::progressBar:
            return {42, "progress bar"};
        case R::dialogWindow:
            return {16, "dialog"};
        case R::window:
            return {23, "frame"};
        case R::scrollBar:
            return {48, "scroll bar"};
        case R::tooltip:
            return {64, "tool tip"};
        case R::splashScreen:
            return {69, "window"};
        case R::group:
        case R::ignored:
        case R::unspecified:
            break;
    }
    return {39, "panel"};
}

struct ActionInfo
{
    juce::AccessibilityActionType type;
    const char* name;
    const char* description;
};

constexpr ActionInfo actionTable[] = {
    {juce::AccessibilityActionType::press, "click", "Press"},
    {juce::AccessibilityActionType::toggle, "toggle", "Toggle"},
    {juce::AccessibilityActionType::focus, "focus", "Focus"},
    {juce::AccessibilityActionType::showMenu, "showmenu", "Show the menu"},
};

//==============================================================================
// Writing message arguments.

void put(DBusMessageIter& it, const juce::String& s)
{
    const char* text = s.toRawUTF8();
    dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &text);
}

void putInt(DBusMessageIter& it, int v)
{
    dbus_int32_t value = v;
    dbus_message_iter_append_basic(&it, DBUS_TYPE_INT32, &value);
}

void putUint(DBusMessageIter& it, juce::uint32 v)
{
    dbus_uint32_t value = v;
    dbus_message_iter_append_basic(&it, DBUS_TYPE_UINT32, &value);
}

void putBool(DBusMessageIter& it, bool v)
{
    dbus_bool_t value = v ? TRUE : FALSE;
    dbus_message_iter_append_basic(&it, DBUS_TYPE_BOOLEAN, &value);
}

void putDouble(DBusMessageIter& it, double v)
{
    dbus_message_iter_append_basic(&it, DBUS_TYPE_DOUBLE, &v);
}

/** An open container that closes when it goes. */
struct Open
{
    Open(DBusMessageIter& parent, int type, const char* signature = nullptr) : parent(parent)
    {
        dbus_message_iter_open_container(&parent, type, signature, &it);
    }
    ~Open() { dbus_message_iter_close_container(&parent, &it); }

    DBusMessageIter& parent;
    DBusMessageIter it;
};

struct Reference
{
    juce::String bus, path;
};

void put(DBusMessageIter& it, const Reference& r)
{
    Open s(it, DBUS_TYPE_STRUCT);
    put(s.it, r.bus);
    const char* path = r.path.toRawUTF8();
    dbus_message_iter_append_basic(&s.it, DBUS_TYPE_OBJECT_PATH, &path);
}

//==============================================================================
// Reading message arguments.

struct Args
{
    explicit Args(DBusMessage* m) { valid = dbus_message_iter_init(m, &it) != FALSE; }

    bool next(int type, void* out)
    {
        if (!valid || dbus_message_iter_get_arg_type(&it) != type)
            return false;
        dbus_message_iter_get_basic(&it, out);
        valid = dbus_message_iter_next(&it) != FALSE;
        return true;
    }

    bool string(juce::String& out)
    {
        const char* s = nullptr;
        if (!next(DBUS_TYPE_STRING, &s))
            return false;
        out = juce::String::fromUTF8(s);
        return true;
    }

    bool int32(int& out)
    {
        dbus_int32_t v = 0;
        if (!next(DBUS_TYPE_INT32, &v))
            return false;
        out = v;
        return true;
    }

    bool uint32(juce::uint32& out)
    {
        dbus_uint32_t v = 0;
        if (!next(DBUS_TYPE_UINT32, &v))
            return false;
        out = v;
        return true;
    }

    /** A number inside a variant, whatever its numeric type. */
    bool number(double& out)
    {
        if (!valid || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_VARIANT)
            return false;
        DBusMessageIter inner;
        dbus_message_iter_recurse(&it, &inner);
        DBusBasicValue v;
        switch (dbus_message_iter_get_arg_type(&inner))
        {
            case DBUS_TYPE_DOUBLE:
                dbus_message_iter_get_basic(&inner, &v);
                out = v.dbl;
                break;
            case DBUS_TYPE_INT32:
                dbus_message_iter_get_basic(&inner, &v);
                out = v.i32;
                break;
            case DBUS_TYPE_UINT32:
                dbus_message_iter_get_basic(&inner, &v);
                out = v.u32;
                break;
            case DBUS_TYPE_INT64:
                dbus_message_iter_get_basic(&inner, &v);
                out = (double) v.i64;
                break;
            default:
                return false;
        }
        return std::isfinite(out);
    }

    DBusMessageIter it;
    bool valid = false;
};

juce::String applicationName()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        return app->getApplicationName();
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFileNameWithoutExtension();
}

juce::String applicationVersion()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        return app->getApplicationVersion();
    return {};
}

// Asks the session for the accessibility bus; empty when the service does not run. Never starts it.
juce::String accessibilityBusAddress()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable("AT_SPI_BUS_ADDRESS", {});
    if (fromEnvironment.isNotEmpty())
        return fromEnvironment;

    const auto session = DBusSession::open(DBusSession::sessionBusAddress(), replyTimeoutMs);
    if (session == nullptr)
        return {};

    Message request(
        dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
    if (request == nullptr)
        return {};
    dbus_message_set_auto_start(request.get(), FALSE);

    const auto reply = DBusSession::call(session.get(), request.get(), replyTimeoutMs);
    const char* address = nullptr;
    if (reply == nullptr ||
        !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_STRING, &address, DBUS_TYPE_INVALID))
        return {};
    return juce::String::fromUTF8(address);
}

// Where a list keeps the function that names its rows.
constexpr const char* rowNamesProperty = "a11yRowName";
} // namespace

//==============================================================================
class AtspiBridge::Impl : public std::enable_shared_from_this<Impl>,
                          public juce::FocusChangeListener,
                          private juce::ComponentListener,
                          private juce::MouseListener,
                          private juce::Timer,
                          private juce::AsyncUpdater
{
public:
    Impl(const ScreenReaderStatus& asker, AtspiBridge::Sweep sweepChoice)
        : status(asker), sweeping(sweepChoice == AtspiBridge::Sweep::slow)
    {
    }

    ~Impl() override
    {
        {
            const std::lock_guard<std::mutex> hold(searchLock);
            stopping = true;
        }
        searchWake.notify_all();
        if (searcher.joinable())
            searcher.join();
        drop();
    }

    void startSearching()
    {
        searcher = std::thread([this, weak = weak_from_this()] { search(weak); });
    }

    bool publishing() const noexcept { return connection != nullptr; }

    void reportChanges()
    {
        if (connection == nullptr)
            return;
        lookAtWindows();
        for (auto& [id, entry] : objects)
            queue(id, entry);
        report(true);
    }

    // A window that opens usually takes the focus: its coming is told with the focus, not a sweep later.
    // The framework tells of every change of the window that has the keyboard here too, also one to
    // another program's window.
    void globalFocusChanged(juce::Component*) override
    {
        windowsToLook = true;
        reportFocus();
        triggerAsyncUpdate();
    }

    /** The bridges that publish now, which hear what `AtspiBridge::tellChanged` tells of. */
    static std::vector<Impl*>& publishingBridges()
    {
        static std::vector<Impl*> bridges;
        return bridges;
    }

    void toldOf(juce::Component& c)
    {
        if (objects.empty())
            return;
        queueTree(c);
        triggerAsyncUpdate();
    }

    // The framework keeps an accessibility focus of its own, which also lands on controls that take no
    // keyboard focus; that is the focus a screen reader follows.
    void reportFocus()
    {
        if (connection == nullptr)
            return;

        juce::AccessibilityHandler* handler = nullptr;
        for (auto* window : topLevelWindows())
            if ((handler = window->getAccessibilityHandler()->getChildFocus()) != nullptr)
                break;
        auto* now = handler != nullptr ? &handler->getComponent() : nullptr;
        if (now == focusedControl.getComponent())
            return;

        if (auto* before = focusedControl.getComponent())
            emitObject(pathFor(*before), "StateChanged", "focused", 0,
                       [](DBusMessageIter& v) { putInt(v, 0); });
        focusedControl = now;

        auto* window = now != nullptr ? now->getTopLevelComponent() : nullptr;
        if (window != activeWindow.getComponent())
        {
            if (auto* before = activeWindow.getComponent())
                emitWindow(*before, "Deactivate");
            activeWindow = window;
            if (window != nullptr)
                emitWindow(*window, "Activate");
        }

        if (now != nullptr)
        {
            const auto path = pathFor(*now);
            emitObject(path, "StateChanged", "focused", 1, [](DBusMessageIter& v) { putInt(v, 0); });
            emit(path, focusEventIf, "Focus", "", 0, [](DBusMessageIter& v) { putInt(v, 0); });
        }
        dbus_connection_flush(connection.get());
    }

private:
    //==========================================================================
    // Finding the service (search thread).

    void search(std::weak_ptr<Impl> weak)
    {
        for (;;)
        {
            {
                std::unique_lock<std::mutex> hold(searchLock);
                if (stopping)
                    return;
            }

            // A late answer says nothing: dropping on it would take the program from a screen reader in
            // the middle of its session, with every object it held. A bus that goes for good ends the
            // connection itself, which drops it (dispatch), and a service that goes answers "off" by
            // the bus's own error.
            const auto answer = status.query();
            if (answer == ScreenReaderStatus::Answer::on && !handedOver)
            {
                auto found = std::make_shared<DBusSession::Connection>(
                    DBusSession::open(accessibilityBusAddress(), replyTimeoutMs));
                if (*found != nullptr)
                {
                    handedOver = true;
                    juce::MessageManager::callAsync(
                        [weak, found]
                        {
                            if (auto self = weak.lock())
                                self->adopt(std::move(*found));
                        });
                }
            }
            else if (answer == ScreenReaderStatus::Answer::off && handedOver)
            {
                juce::MessageManager::callAsync(
                    [weak]
                    {
                        if (auto self = weak.lock())
                            self->drop();
                    });
            }

            std::unique_lock<std::mutex> hold(searchLock);
            searchWake.wait_for(hold, std::chrono::milliseconds(searchIntervalMs),
                                [this] { return stopping; });
        }
    }

    //==========================================================================
    // The connection (message thread).

    void adopt(DBusSession::Connection found)
    {
        if (found == nullptr || connection != nullptr)
            return;
        connection = std::move(found);
        uniqueName = juce::String::fromUTF8(dbus_bus_get_unique_name(connection.get()));
        if (!dbus_connection_get_unix_fd(connection.get(), &fd))
        {
            drop();
            return;
        }
        juce::LinuxEventLoop::registerFdCallback(fd,
                                                 [weak = weak_from_this()](int)
                                                 {
                                                     if (auto self = weak.lock())
                                                         self->dispatch();
                                                 });
        // The library also reads the socket while it sends (a flush of the events waits for the bus and
        // takes in what came meanwhile): a question read then waits in its queue, the socket stays
        // silent, and the screen reader would hear nothing until its next question.
        dbus_connection_set_dispatch_status_function(
            connection.get(),
            [](DBusConnection*, DBusDispatchStatus status, void* self)
            {
                if (status == DBUS_DISPATCH_DATA_REMAINS)
                    static_cast<Impl*>(self)->triggerAsyncUpdate();
            },
            this, nullptr);

        lastWindows = topLevelWindows();
        refreshWindowLooks();
        juce::Desktop::getInstance().addFocusChangeListener(this);
        listening = true;
        embed();
        publishingBridges().push_back(this);
        lastSafetySweep = juce::Time::getMillisecondCounter();
        scheduleLooks();
        reportFocus();
        dispatch();
    }

    void drop()
    {
        stopTimer();
        auto& bridges = publishingBridges();
        bridges.erase(std::remove(bridges.begin(), bridges.end(), this), bridges.end());
        if (std::exchange(listening, false))
            juce::Desktop::getInstance().removeFocusChangeListener(this);
        if (fd >= 0)
            juce::LinuxEventLoop::unregisterFdCallback(fd);
        fd = -1;
        if (connection != nullptr)
            dbus_connection_set_dispatch_status_function(connection.get(), nullptr, nullptr, nullptr);
        cancelPendingUpdate();
        connection.reset();
        for (auto* c : watched)
            c->removeComponentListener(this);
        watched.clear();
        // Each one is watched, so a window deleted has left the set already.
        for (const auto* window : followedWindows)
            const_cast<juce::Component*>(window)->removeMouseListener(this);
        followedWindows.clear();
        changedWindows.clear();
        touchedTrees.clear();
        touchedChains.clear();
        driven.clear();
        pending.clear();
        sweepFrom = 0;
        windowsToLook = false;
        // Each entry's notices go with it.
        objects.clear();
        ids.clear();
        focusedControl = nullptr;
        activeWindow = nullptr;
        handedOver = false;
    }

    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounter();
        const bool safety = sweeping && now - lastSafetySweep >= (juce::uint32) safetySweepMs - 10;
        if (safety)
            lastSafetySweep = now;
        sweep(safety);
    }

    // The timer runs fast only while something waits for a follow-up look, at the safety sweep's pace
    // while that runs, and not at all otherwise: a resting mixer's bridge then costs nothing between
    // the components' notices.
    void scheduleLooks()
    {
        if (connection == nullptr)
        {
            stopTimer();
            return;
        }
        const bool followUp =
            !driven.empty() || !touchedTrees.empty() || !touchedChains.empty() || paintedFocus();
        const int wanted = followUp ? followUpIntervalMs : sweeping ? safetySweepMs : 0;
        if (wanted == 0)
            stopTimer();
        else if (getTimerInterval() != wanted)
            startTimer(wanted);
    }

    // Once per turn of the message loop after a notice (or a question that came while events were sent).
    void handleAsyncUpdate() override
    {
        dispatch();
        report(false);
    }

    // Tells the registry that the program's root is here; its answer names the desktop, the root's parent.
    void embed()
    {
        Message call(dbus_message_new_method_call("org.a11y.atspi.Registry", rootPath,
                                                  "org.a11y.atspi.Socket", "Embed"));
        if (call == nullptr)
            return;
        DBusMessageIter args;
        dbus_message_iter_init_append(call.get(), &args);
        put(args, Reference{uniqueName, rootPath});
        dbus_connection_send(connection.get(), call.get(), &embedSerial);
        dbus_connection_flush(connection.get());
    }

    void dispatch()
    {
        if (connection == nullptr)
            return;
        childrenCache.clear();
        dbus_connection_read_write(connection.get(), 0);
        while (connection != nullptr)
        {
            Message message(dbus_connection_pop_message(connection.get()));
            if (message == nullptr)
                break;
            handle(message.get());
        }
        if (connection != nullptr && !dbus_connection_get_is_connected(connection.get()))
            drop();
    }

    void handle(DBusMessage* m)
    {
        const int type = dbus_message_get_type(m);
        if (type == DBUS_MESSAGE_TYPE_METHOD_RETURN && dbus_message_get_reply_serial(m) == embedSerial)
        {
            DBusMessageIter it;
            if (dbus_message_iter_init(m, &it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_STRUCT)
            {
                DBusMessageIter s;
                dbus_message_iter_recurse(&it, &s);
                const char *bus = nullptr, *path = nullptr;
                if (dbus_message_iter_get_arg_type(&s) == DBUS_TYPE_STRING)
                {
                    dbus_message_iter_get_basic(&s, &bus);
                    dbus_message_iter_next(&s);
                    if (dbus_message_iter_get_arg_type(&s) == DBUS_TYPE_OBJECT_PATH)
                    {
                        dbus_message_iter_get_basic(&s, &path);
                        desktop = {juce::String::fromUTF8(bus), juce::String::fromUTF8(path)};
                    }
                }
            }
            return;
        }
        if (type != DBUS_MESSAGE_TYPE_METHOD_CALL)
            return;

        const juce::String path(dbus_message_get_path(m));
        const juce::String interface(dbus_message_get_interface(m));
        const juce::String member(dbus_message_get_member(m));

        Message reply(dbus_message_new_method_return(m));
        if (reply == nullptr)
            return;
        DBusMessageIter out;
        dbus_message_iter_init_append(reply.get(), &out);

        const char* error = DBUS_ERROR_UNKNOWN_METHOD;
        bool answered = false;
        if (path == cachePath)
        {
            answered = interface == cacheIf && member == "GetItems";
            if (answered)
                Open none(out, DBUS_TYPE_ARRAY, "((so)(so)(so)iiassusau)");
        }
        else if (path == rootPath)
        {
            answered = interface == DBUS_INTERFACE_PROPERTIES ? answerRootProperty(member, m, out)
                                                              : answerRoot(interface, member, m, out);
        }
        else if (auto* handler = handlerAt(path))
        {
            // An action may close the control's window, and the control with it.
            juce::Component::SafePointer<juce::Component> target(&handler->getComponent());
            answered = interface == DBUS_INTERFACE_PROPERTIES
                           ? answerProperty(*handler, member, m, out)
                           : answerObject(*handler, interface, member, m, out);
            if (answered && target != nullptr && drives(interface, member))
                noteDriven(*target);
        }
        else
        {
            error = DBUS_ERROR_UNKNOWN_OBJECT;
        }

        if (dbus_message_get_no_reply(m))
            return;
        if (!answered)
            reply.reset(dbus_message_new_error(m, error, "Not available here"));
        if (reply != nullptr)
            dbus_connection_send(connection.get(), reply.get(), nullptr);
        dbus_connection_flush(connection.get());
    }

    //==========================================================================
    // Objects and their addresses.

    struct Snapshot
    {
        juce::String name, description, valueText, text;
        double value = 0;
        juce::uint64 states = 0;
        std::vector<juce::Component*> children;
    };

    // What tells of a change to one published control's own value, text or on/off state: the framework's
    // controls keep these in values of their own, which tell their listeners once per turn of the message
    // loop, and a text field and a tab bar tell theirs.
    class Notice final : private juce::Value::Listener,
                         private juce::TextEditor::Listener,
                         private juce::ChangeListener
    {
    public:
        Notice(Impl& bridge, int objectId, juce::Component& c) : owner(bridge), id(objectId)
        {
            if (auto* slider = dynamic_cast<juce::Slider*>(&c))
                follow(slider->getValueObject());
            else if (auto* button = dynamic_cast<juce::Button*>(&c))
                follow(button->getToggleStateValue());
            else if (auto* box = dynamic_cast<juce::ComboBox*>(&c))
                follow(box->getSelectedIdAsValue());
            else if (auto* label = dynamic_cast<juce::Label*>(&c))
                follow(label->getTextValue());
            else if (auto* field = dynamic_cast<juce::TextEditor*>(&c))
            {
                editor = field;
                field->addListener(this);
            }
            // A tab reads as selected while its page shows, which its bar tells of.
            if (auto* tab = dynamic_cast<juce::TabBarButton*>(&c))
            {
                bar = &tab->getTabbedButtonBar();
                bar->addChangeListener(this);
            }
        }

        /** Whether a framework control tells of the object's value, text or state. */
        bool heard() const noexcept { return editor != nullptr || bar != nullptr || followsValue; }

        ~Notice() override
        {
            value.removeListener(this);
            if (editor != nullptr)
                editor->removeListener(this);
            if (bar != nullptr)
                bar->removeChangeListener(this);
        }

    private:
        void follow(juce::Value& source)
        {
            value.referTo(source);
            value.addListener(this);
            followsValue = true;
        }

        void valueChanged(juce::Value&) override { owner.tell(id); }
        void textEditorTextChanged(juce::TextEditor&) override { owner.tell(id); }
        void changeListenerCallback(juce::ChangeBroadcaster*) override { owner.tell(id); }

        Impl& owner;
        const int id;
        juce::Value value;
        bool followsValue = false;
        juce::Component::SafePointer<juce::TextEditor> editor;
        juce::Component::SafePointer<juce::TabbedButtonBar> bar;
    };

    struct Entry
    {
        juce::Component::SafePointer<juce::Component> component;
        juce::Component* address = nullptr;
        Snapshot last;
        bool childrenKnown = false;
        // The children were read since the last look, from a window that may have changed before.
        bool childrenRead = false;
        // Waits in `pending` to be looked at.
        bool pending = false;
        std::unique_ptr<Notice> notice;
    };

    int idFor(juce::Component& c)
    {
        if (const auto found = ids.find(&c); found != ids.end())
        {
            if (objects[found->second].component == &c)
                return found->second;
            objects.erase(found->second);
        }
        const int id = nextId++;
        auto& entry = objects[id];
        entry.component = &c;
        entry.address = &c;
        if (auto* handler = c.getAccessibilityHandler())
            entry.last = snapshot(*handler);
        ids[&c] = id;
        entry.notice = std::make_unique<Notice>(*this, id, c);
        follow(c);
        return id;
    }

    void forget(int id)
    {
        const auto found = objects.find(id);
        if (found == objects.end())
            return;
        if (const auto mapped = ids.find(found->second.address); mapped != ids.end() && mapped->second == id)
            ids.erase(mapped);
        objects.erase(found);
    }

    juce::String pathFor(juce::Component& c) { return objectPrefix + juce::String(idFor(c)); }

    Reference referenceTo(const juce::AccessibilityHandler* h)
    {
        if (h == nullptr)
            return {uniqueName, nullPath};
        return {uniqueName, pathFor(const_cast<juce::Component&>(h->getComponent()))};
    }

    Reference rootReference() const { return {uniqueName, rootPath}; }

    Entry* entryAt(const juce::String& path)
    {
        if (!path.startsWith(objectPrefix))
            return nullptr;
        const auto tail = path.substring((int) strlen(objectPrefix));
        if (!tail.containsOnly("0123456789") || tail.isEmpty())
            return nullptr;
        const auto found = objects.find(tail.getIntValue());
        return found != objects.end() && found->second.component != nullptr ? &found->second : nullptr;
    }

    juce::AccessibilityHandler* handlerAt(const juce::String& path)
    {
        auto* entry = entryAt(path);
        return entry != nullptr ? entry->component->getAccessibilityHandler() : nullptr;
    }

    static std::vector<juce::Component*> topLevelWindows()
    {
        std::vector<juce::Component*> windows;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent(i); c != nullptr && c->isVisible())
                if (auto* h = c->getAccessibilityHandler(); h != nullptr && !h->isIgnored())
                    windows.push_back(c);
        return windows;
    }

    const std::vector<juce::Component*>& childrenOf(const juce::AccessibilityHandler& h)
    {
        auto* c = const_cast<juce::Component*>(&h.getComponent());
        auto found = childrenCache.find(c);
        if (found == childrenCache.end())
        {
            std::vector<juce::Component*> list;
            for (auto* child : h.getChildren())
                list.push_back(&child->getComponent());
            addDisabledControls(*c, list);
            found = childrenCache.emplace(c, std::move(list)).first;
        }
        return found->second;
    }

    // The framework's focus order, which gives an object its children, skips disabled controls: a
    // screen reader would not find a Save button until it can be pressed. They join the children here,
    // before the first child below or right of them, and read as not enabled.
    static void addDisabledControls(juce::Component& container, std::vector<juce::Component*>& list)
    {
        if (!container.isFocusContainer() && container.getParentComponent() != nullptr)
            return;
        std::vector<juce::Component*> disabled;
        std::function<void(juce::Component&)> look = [&](juce::Component& parent)
        {
            for (auto* child : parent.getChildren())
            {
                if (!child->isVisible())
                    continue;
                if (!child->isEnabled())
                {
                    if (auto* handler = child->getAccessibilityHandler();
                        handler != nullptr && !handler->isIgnored() &&
                        handler->getCurrentState().isFocusable())
                        disabled.push_back(child);
                    continue;
                }
                if (!child->isFocusContainer())
                    look(*child);
            }
        };
        look(container);
        for (auto* d : disabled)
        {
            if (std::find(list.begin(), list.end(), d) != list.end())
                continue;
            const auto at = d->getScreenPosition();
            const auto after = std::find_if(list.begin(), list.end(),
                                            [&at](juce::Component* other)
                                            {
                                                const auto p = other->getScreenPosition();
                                                return p.y > at.y || (p.y == at.y && p.x > at.x);
                                            });
            list.insert(after, d);
        }
    }

    void noteChildrenAsked(const juce::AccessibilityHandler& h)
    {
        auto& entry = objects[idFor(const_cast<juce::Component&>(h.getComponent()))];
        if (!entry.childrenKnown)
        {
            entry.childrenKnown = true;
            entry.last.children = childrenOf(h);
            entry.childrenRead = true;
        }
    }

    // An object's children follow from the components of its window: which ones there are, shown,
    // enabled, where (a control outside the window is left out) and in which order, and from a modal
    // window that blocks them. The components of a window with followed children tell of every such
    // change themselves, so a look reads children again only in a window that told of one: the
    // framework's ordering of every followed object's children is too costly to run at each look.
    bool watch(juce::Component& c)
    {
        if (!watched.insert(&c).second)
            return false;
        c.addComponentListener(this);
        for (auto* child : c.getChildren())
            watch(*child);
        return true;
    }

    // The components of a window with a published object tell of every change of their place, look and
    // children from then on.
    void follow(juce::Component& c) { followWindow(*c.getTopLevelComponent()); }

    // A window looked at for the first time; the pointer's presses, drags and turns in it are heard from
    // the window itself. A listener of the whole desktop would hear the same, but the framework then asks
    // the display where the pointer is ten times a second for as long as it listens.
    bool followWindow(juce::Component& window)
    {
        if (!followedWindows.insert(&window).second)
            return false;
        watch(window);
        window.addMouseListener(this, true);
        return true;
    }

    void changed(juce::Component& c)
    {
        changedWindows.insert(c.getTopLevelComponent());
        // A window being laid out or dragged to a new size tells of changes at every turn of the message
        // loop, and each look at them reads the children of everything around them again: the first is
        // looked at once, the rest with the next follow-up.
        if (structureDue())
            triggerAsyncUpdate();
        else
            scheduleLooks();
    }

    // A window shown, hidden or brought back from the taskbar (the display maps it again, which the
    // framework tells as a window brought to the front) may change whether it shows.
    void windowMayHaveChanged(juce::Component& c)
    {
        if (c.getParentComponent() != nullptr)
            return;
        windowsToLook = true;
        triggerAsyncUpdate();
    }

    bool structureDue() const
    {
        return juce::Time::getMillisecondCounter() - lastStructureLook >= (juce::uint32) followUpIntervalMs;
    }

    // A change of a component's place, visibility or enablement reaches the states of it and everything
    // inside it, and the children of everything around it.
    void touchTree(juce::Component& c)
    {
        changed(c);
        touchedTrees.emplace(&c, &c);
    }

    // A change of a component's children or order reaches the children of it and everything around it.
    void touchChain(juce::Component& c)
    {
        changed(c);
        touchedChains.emplace(&c, &c);
    }

    // A painted control the pointer pressed, dragged or turned tells no one of its new value, and it
    // takes no keyboard focus from a click: it and what it holds are looked at in the next turn.
    void pointerChanged(const juce::MouseEvent& e)
    {
        if (objects.empty() || e.originalComponent == nullptr)
            return;
        queueTree(*e.originalComponent);
        triggerAsyncUpdate();
    }
    void mouseUp(const juce::MouseEvent& e) override { pointerChanged(e); }
    void mouseDrag(const juce::MouseEvent& e) override { pointerChanged(e); }
    void mouseDoubleClick(const juce::MouseEvent& e) override { pointerChanged(e); }
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails&) override
    {
        pointerChanged(e);
    }

    void componentMovedOrResized(juce::Component& c, bool, bool) override { touchTree(c); }
    void componentBroughtToFront(juce::Component& c) override
    {
        touchChain(c);
        windowMayHaveChanged(c);
    }
    void componentVisibilityChanged(juce::Component& c) override
    {
        touchTree(c);
        windowMayHaveChanged(c);
    }
    void componentEnablementChanged(juce::Component& c) override { touchTree(c); }
    void componentParentHierarchyChanged(juce::Component& c) override
    {
        touchChain(c);
        if (ids.count(&c) != 0)
            follow(c);
    }
    void componentNameChanged(juce::Component& c) override
    {
        queue(c);
        triggerAsyncUpdate();
    }
    void componentChildrenChanged(juce::Component& c) override
    {
        touchChain(c);
        for (auto* child : c.getChildren())
            if (watch(*child))
                touchTree(*child);
    }
    void componentBeingDeleted(juce::Component& c) override
    {
        changed(c);
        if (auto* parent = c.getParentComponent())
            touchChain(*parent);
        // Read as gone at the next report, after its parent told of it.
        queue(c);
        touchedTrees.erase(&c);
        touchedChains.erase(&c);
        watched.erase(&c);
        if (followedWindows.erase(&c) != 0)
            c.removeMouseListener(this);
        c.removeComponentListener(this);
    }

    //==========================================================================
    // What waits to be looked at.

    void queue(int id, Entry& entry)
    {
        if (!std::exchange(entry.pending, true))
            pending.push_back(id);
    }

    void queue(juce::Component& c)
    {
        if (const auto found = ids.find(&c); found != ids.end())
            if (const auto entry = objects.find(found->second); entry != objects.end())
                queue(entry->first, entry->second);
    }

    void queueTree(juce::Component& c)
    {
        queue(c);
        for (auto* child : c.getChildren())
            queueTree(*child);
    }

    void queueAncestors(juce::Component& c)
    {
        for (auto* p = c.getParentComponent(); p != nullptr; p = p->getParentComponent())
            queue(*p);
    }

    // A notice of one object's change: reported in the next turn of the message loop, with whatever
    // else changed in this one.
    void tell(int id)
    {
        if (const auto entry = objects.find(id); entry != objects.end())
        {
            queue(id, entry->second);
            triggerAsyncUpdate();
        }
    }

    // A focused control whose value or text is painted from functions and told of by no framework
    // control: its keys change it, and only a look finds that.
    bool paintedFocus()
    {
        auto* focused = focusedControl.getComponent();
        if (focused == nullptr)
            return false;
        const auto found = ids.find(focused);
        if (found == ids.end())
            return false;
        const auto entry = objects.find(found->second);
        if (entry == objects.end() || entry->second.notice == nullptr || entry->second.notice->heard())
            return false;
        auto* h = focused->getAccessibilityHandler();
        return h != nullptr && (h->getValueInterface() != nullptr || h->getTextInterface() != nullptr ||
                                h->getActions().contains(juce::AccessibilityActionType::toggle));
    }

    // The questions of a screen reader that change what they ask about.
    static bool drives(const juce::String& interface, const juce::String& member)
    {
        if (interface == DBUS_INTERFACE_PROPERTIES)
            return member == "Set";
        for (const char* m : {"DoAction", "GrabFocus", "SelectChild", "DeselectChild",
                              "DeselectSelectedChild", "ClearSelection", "SelectAll", "SetSelection",
                              "AddSelection", "RemoveSelection", "SetCaretOffset"})
            if (member == m)
                return true;
        return false;
    }

    // A control a screen reader drove: it and the objects beside it (the other rows of a list, the other
    // tabs) at once, and the control itself at the next few sweeps, for what changes only a moment later.
    void noteDriven(juce::Component& c)
    {
        auto* h = c.getAccessibilityHandler();
        auto* parent = h != nullptr && h->getParent() != nullptr ? &h->getParent()->getComponent() : nullptr;
        queueTree(parent != nullptr ? const_cast<juce::Component&>(*parent) : c);
        queueAncestors(c);
        const auto known = std::find_if(driven.begin(), driven.end(),
                                        [&c](const Driven& d) { return d.control.getComponent() == &c; });
        if (known != driven.end())
            known->sweepsLeft = drivenSweeps;
        else
            driven.push_back({&c, drivenSweeps});
        triggerAsyncUpdate();
    }

    // Looks at what waits: the objects a notice named; around each component that told of a change of its
    // place, look or children, its own and its descendants' states and its ancestors' children; every
    // object when a modal window came or went, which blocks every other window's controls.
    void report(bool structureToo)
    {
        if (connection == nullptr)
            return;
        structureToo = structureToo || structureDue();
        // A window that shows or hides reaches every object in it at once.
        if (std::exchange(windowsToLook, false) && lookAtWindows())
            structureToo = true;

        childrenCache.clear();
        const auto* modal = juce::Component::getCurrentlyModalComponent();
        const int modalCount = juce::Component::getNumCurrentlyModalComponents();
        modalChanged = modal != lastModal || modalCount != lastModalCount;
        lastModal = modal;
        lastModalCount = modalCount;
        if (modalChanged)
            for (auto& [id, entry] : objects)
                queue(id, entry);
        if (structureToo && (!touchedTrees.empty() || !touchedChains.empty()))
        {
            lastStructureLook = juce::Time::getMillisecondCounter();
            for (auto& [address, c] : std::exchange(touchedTrees, {}))
                if (c != nullptr)
                {
                    queueTree(*c);
                    queueAncestors(*c);
                }
            for (auto& [address, c] : std::exchange(touchedChains, {}))
                if (c != nullptr)
                {
                    queue(*c);
                    queueAncestors(*c);
                }
        }
        reportWindowChanges();
        reportFocus();

        // In the order the objects were published, as a parent before its children.
        auto waiting = std::exchange(pending, {});
        std::sort(waiting.begin(), waiting.end());
        std::vector<int> gone;
        for (const int id : waiting)
        {
            const auto found = objects.find(id);
            if (found == objects.end())
                continue;
            auto& entry = found->second;
            entry.pending = false;
            auto* handler = entry.component != nullptr ? entry.component->getAccessibilityHandler() : nullptr;
            if (handler == nullptr)
            {
                gone.push_back(id);
                continue;
            }
            reportObjectChanges(id, entry, *handler);
        }
        // Only now: a parent that lost one of them names it by its address.
        for (const int id : gone)
            forget(id);
        if (structureToo)
            changedWindows.clear();
        dbus_connection_flush(connection.get());
        scheduleLooks();
    }

    // Whether each window shows and has the keyboard, which the display tells of to no listener: a change
    // reaches every object of the window, each of which shows only while the window does.
    // Whether any window began or stopped showing.
    bool lookAtWindows()
    {
        const auto before = windowLooks;
        refreshWindowLooks();
        bool shownOrHidden = false;
        for (const auto& [window, look] : windowLooks)
        {
            auto* w = const_cast<juce::Component*>(window);
            const auto old = before.find(window);
            if (old == before.end() || old->second.showing != look.showing)
            {
                touchedTrees.emplace(w, w);
                shownOrHidden = true;
            }
            else if (old->second.active != look.active)
            {
                queue(*w);
            }
        }
        return shownOrHidden;
    }

    // The follow-up look: the focused control (a painted one changes with its keys and tells no one) and
    // the controls a screen reader drove. The safety sweep adds the windows' looks and the next few of
    // the rest in turn.
    void sweep(bool safety)
    {
        if (connection == nullptr)
            return;
        if (safety)
            windowsToLook = true;
        if (auto* focused = focusedControl.getComponent())
            queue(*focused);
        for (auto it = driven.begin(); it != driven.end();)
        {
            if (it->control == nullptr || --it->sweepsLeft < 0)
            {
                it = driven.erase(it);
                continue;
            }
            queue(*it->control);
            ++it;
        }
        if (safety && !objects.empty())
        {
            auto it = objects.lower_bound(sweepFrom);
            for (int n = std::min(sweepSlice, (int) objects.size()); n > 0; --n, ++it)
            {
                if (it == objects.end())
                    it = objects.begin();
                queue(it->first, it->second);
            }
            sweepFrom = it != objects.end() ? it->first : 0;
        }
        report(true);
    }

    // Whether the window of the component told of no change since the last look; a window looked at for
    // the first time has its components watched from now on.
    bool structureSame(const juce::Component& c)
    {
        auto* window = const_cast<juce::Component&>(c).getTopLevelComponent();
        if (followWindow(*window))
            return false;
        return !modalChanged && changedWindows.count(window) == 0;
    }

    Reference parentOf(const juce::AccessibilityHandler& h)
    {
        if (auto* p = h.getParent())
            return referenceTo(p);
        return rootReference();
    }

    int indexInParent(const juce::AccessibilityHandler& h)
    {
        const auto* c = &h.getComponent();
        const auto& siblings =
            h.getParent() != nullptr ? childrenOf(*h.getParent()) : topLevelWindowsCached();
        const auto found = std::find(siblings.begin(), siblings.end(), c);
        return found != siblings.end() ? (int) (found - siblings.begin()) : -1;
    }

    const std::vector<juce::Component*>& topLevelWindowsCached()
    {
        windowsNow = topLevelWindows();
        return windowsNow;
    }

    //==========================================================================
    // What an object is.

    // The framework gives every button the push-button role, also one that is on or off: a button
    // that can be checked is a toggle button to a screen reader, which then says whether it is on.
    static RoleInfo roleOf(const juce::AccessibilityHandler& h)
    {
        // The framework's page tabs are plain buttons and their bar a group: a screen reader hears a
        // tab as a page tab, which says whether its page is the one shown.
        if (dynamic_cast<const juce::TabBarButton*>(&h.getComponent()) != nullptr)
            return {37, "page tab"};
        if (dynamic_cast<const juce::TabbedButtonBar*>(&h.getComponent()) != nullptr)
            return {38, "page tab list"};
        if (h.getRole() == juce::AccessibilityRole::button && h.getCurrentState().isCheckable())
            return roleInfo(juce::AccessibilityRole::toggleButton);
        return roleInfo(h.getRole());
    }

    static bool hasValue(const juce::AccessibilityHandler& h)
    {
        auto* v = h.getValueInterface();
        return v != nullptr && v->getRange().isValid();
    }

    static bool hasText(const juce::AccessibilityHandler& h)
    {
        return h.getTextInterface() != nullptr || h.getRole() == juce::AccessibilityRole::label ||
               h.getRole() == juce::AccessibilityRole::staticText;
    }

    static bool hasSelection(const juce::AccessibilityHandler& h)
    {
        using R = juce::AccessibilityRole;
        return h.getTableInterface() != nullptr || h.getRole() == R::list || h.getRole() == R::tree ||
               h.getRole() == R::table;
    }

    static bool hasActions(const juce::AccessibilityHandler& h)
    {
        for (const auto& a : actionTable)
            if (h.getActions().contains(a.type))
                return true;
        return false;
    }

    static std::vector<const ActionInfo*> actionsOf(const juce::AccessibilityHandler& h)
    {
        std::vector<const ActionInfo*> list;
        for (const auto& a : actionTable)
            if (h.getActions().contains(a.type))
                list.push_back(&a);
        return list;
    }

    static juce::String valueText(const juce::AccessibilityHandler& h)
    {
        if (auto* v = h.getValueInterface())
            return v->getCurrentValueAsString();
        return {};
    }

    // A name is read as one line: a line break inside it would end the line a screen reader shows.
    static juce::String oneLine(const juce::String& text)
    {
        auto words = juce::StringArray::fromTokens(text, " \t\r\n", "");
        words.removeEmptyStrings();
        return words.joinIntoString(" ");
    }

    // A screen reader hears an object's name first: a combo box says what it chooses after its title, as
    // it would beside the title on screen. The framework's combo box answers its shown text as its
    // title, so the owner's title is the component's; with no choice shown the title stands alone.
    static juce::String nameOf(const juce::AccessibilityHandler& h)
    {
        if (h.getRole() == juce::AccessibilityRole::row || h.getRole() == juce::AccessibilityRole::listItem)
            return rowName(h);
        if (h.getRole() != juce::AccessibilityRole::comboBox)
            return h.getTitle();
        auto chosen = oneLine(valueText(h));
        auto title = oneLine(h.getTitle());
        if (title.isEmpty() || title == chosen)
            title = oneLine(h.getComponent().getTitle());
        // Choices the box holds besides the one it shows (a strip's extra inputs and outputs) are
        // counted in its "extraCount", which the box draws as "+" and the number: the name says so too.
        if (const int extra = (int) h.getComponent().getProperties().getWithDefault("extraCount", 0);
            extra > 0 && chosen.isNotEmpty())
            chosen << " +" << extra;
        if (chosen.isEmpty() || chosen == title)
            return title;
        return title.isEmpty() ? chosen : title + ", " + chosen;
    }

    // The framework's table names its rows "Row 1", "Row 2" and does not ask its model: a table whose
    // rows are painted says what a row holds through the function `nameRows` gave it.
    static juce::String rowName(const juce::AccessibilityHandler& h)
    {
        auto& row = const_cast<juce::Component&>(h.getComponent());
        for (auto* p = row.getParentComponent(); p != nullptr; p = p->getParentComponent())
            if (auto* list = dynamic_cast<juce::ListBox*>(p))
            {
                const auto& named = list->getProperties()[rowNamesProperty];
                // A table's row sits inside the list's own row component, which holds the number.
                int number = -1;
                for (auto* c = &row; c != nullptr && c != list && number < 0; c = c->getParentComponent())
                    number = list->getRowNumberOfComponent(c);
                if (named.isMethod() && number >= 0)
                {
                    const juce::var argument(number);
                    const auto text =
                        named.getNativeFunction()(juce::var::NativeFunctionArgs({}, &argument, 1));
                    if (text.toString().isNotEmpty())
                        return oneLine(text.toString());
                }
                break;
            }
        return h.getTitle();
    }

    // The text a label or text field shows.
    static juce::String textOf(const juce::AccessibilityHandler& h)
    {
        if (auto* t = h.getTextInterface())
            return t->isDisplayingProtectedText()
                       ? juce::String::repeatedString(juce::String::charToString(0x2022),
                                                      t->getTotalNumCharacters())
                       : t->getText({0, t->getTotalNumCharacters()});
        const auto value = valueText(h);
        return value.isNotEmpty() ? value : h.getTitle();
    }

    // Whether a window is on screen and whether it has the keyboard cost the display server a round trip
    // each. They are asked here, on the bridge's timer, once per window, and answers to a screen reader
    // read what was found: an answer never waits on the display, which another thread (a renderer's
    // buffer swap) may hold for long.
    struct WindowLook
    {
        bool showing = false, active = false;
    };

    void refreshWindowLooks()
    {
        windowLooks.clear();
        // The display hands the keyboard to one of our windows only with a focus event, which the framework
        // notes; while none of ours has it, or a window is hidden or minimised (the display gives no
        // unmapped window the keyboard), there is nothing to ask the display.
        const bool oursHaveTheKeyboard = juce::Process::isForegroundProcess();
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = desktop.getComponent(i))
            {
                if (!window->isVisible())
                {
                    windowLooks[window] = {};
                    continue;
                }
                const bool showing = window->isShowing();
                auto* peer = window->getPeer();
                windowLooks[window] = {showing, showing && oursHaveTheKeyboard && peer != nullptr &&
                                                    peer->isFocused()};
            }
    }

    // A window that came since the last look counts as showing when it is visible, and not active.
    WindowLook lookOf(const juce::Component& window) const
    {
        const auto found = windowLooks.find(&window);
        return found != windowLooks.end() ? found->second : WindowLook{window.isVisible(), false};
    }

    bool windowShowing(juce::Component& window) { return lookOf(window).showing; }

    bool showingNow(const juce::Component& c)
    {
        for (auto* p = &c; p != nullptr; p = p->getParentComponent())
            if (!p->isVisible())
                return false;
        return windowShowing(*const_cast<juce::Component&>(c).getTopLevelComponent());
    }

    juce::uint64 statesOf(const juce::AccessibilityHandler& h)
    {
        const auto& c = h.getComponent();
        const auto s = h.getCurrentState();
        juce::uint64 bits = 0;
        auto set = [&bits](bool on, State st)
        {
            if (on)
                bits |= bit(st);
        };
        set(c.isEnabled(), enabled);
        set(c.isEnabled(), sensitive);
        set(c.isVisible(), visible);
        set(showingNow(c) && h.isVisibleWithinParent(), showing);
        set(s.isFocusable(), focusable);
        set(h.hasFocus(false), focused);
        set(s.isCheckable(), checkable);
        set(s.isChecked(), checked);
        set(s.isSelectable(), selectable);
        set(s.isSelected(), selected);
        if (auto* tab = dynamic_cast<const juce::TabBarButton*>(&c))
        {
            set(true, selectable);
            set(tab->isFrontTab(), selected);
        }
        set(s.isMultiSelectable(), multiSelectable);
        set(s.isExpandable(), expandable);
        set(s.isExpanded(), expanded);
        set(s.isCollapsed(), collapsed);
        if (auto* t = h.getTextInterface())
        {
            set(!t->isReadOnly(), editable);
            set(t->isReadOnly(), readOnly);
            set(true, singleLine);
        }
        else if (hasValue(h))
        {
            set(h.getValueInterface()->isReadOnly(), readOnly);
        }
        if (auto* slider = dynamic_cast<const juce::Slider*>(&c))
        {
            set(slider->isHorizontal(), horizontal);
            set(slider->isVertical(), vertical);
        }
        if (c.getParentComponent() == nullptr)
            set(lookOf(c).active, active);
        return bits;
    }

    Snapshot snapshot(const juce::AccessibilityHandler& h)
    {
        Snapshot s;
        s.name = nameOf(h);
        s.description = h.getDescription();
        s.valueText = valueText(h);
        if (hasValue(h))
            s.value = h.getValueInterface()->getCurrentValue();
        s.states = statesOf(h);
        if (hasText(h))
            s.text = textOf(h);
        return s;
    }

    //==========================================================================
    // Answers.

    bool answerRootProperty(const juce::String& member, DBusMessage* m, DBusMessageIter& out)
    {
        Args args(m);
        juce::String interface, name;
        if (!args.string(interface))
            return false;
        if (member == "Set")
        {
            double id = 0;
            if (interface == applicationIf && args.string(name) && name == "Id" && args.number(id))
                applicationId = (int) id;
            return interface == applicationIf;
        }
        if (member == "Get")
            return args.string(name) && rootProperty(interface, name, out);
        if (member == "GetAll")
            return putAll(out, rootPropertiesOf(interface),
                          [&](const char* p, DBusMessageIter& v) { return rootProperty(interface, p, v); });
        return false;
    }

    // Every name listed here is one that rootProperty answers for that interface.
    static std::vector<const char*> rootPropertiesOf(const juce::String& interface)
    {
        if (interface == applicationIf)
            return {"ToolkitName", "Version", "AtspiVersion", "Id"};
        if (interface == accessibleIf)
            return {"Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId"};
        return {};
    }

    /** Answers GetAll: one dictionary entry per name, each with the value that `write` puts in its variant.
        An entry left without a value would make the bus library abort the program, so only names whose
        value is known are listed. */
    template <typename Write>
    static bool putAll(DBusMessageIter& out, const std::vector<const char*>& names, Write write)
    {
        Open dict(out, DBUS_TYPE_ARRAY, "{sv}");
        for (const char* p : names)
        {
            Open entry(dict.it, DBUS_TYPE_DICT_ENTRY);
            put(entry.it, juce::String(p));
            const bool written = write(p, entry.it);
            jassert(written);
            juce::ignoreUnused(written);
        }
        return true;
    }

    bool rootProperty(const juce::String& interface, const juce::String& name, DBusMessageIter& out)
    {
        auto variant = [&out](const char* signature, auto write)
        {
            Open v(out, DBUS_TYPE_VARIANT, signature);
            write(v.it);
            return true;
        };
        if (interface == applicationIf)
        {
            if (name == "ToolkitName")
                return variant("s", [](DBusMessageIter& v) { put(v, juce::String("JUCE")); });
            if (name == "Version")
                return variant("s",
                               [](DBusMessageIter& v) {
                                   put(v, juce::String(JUCE_STRINGIFY(JUCE_MAJOR_VERSION) "." JUCE_STRINGIFY(
                                              JUCE_MINOR_VERSION)));
                               });
            if (name == "AtspiVersion")
                return variant("s", [](DBusMessageIter& v) { put(v, juce::String("2.1")); });
            if (name == "Id")
                return variant("i", [this](DBusMessageIter& v) { putInt(v, applicationId); });
            return false;
        }
        if (interface != accessibleIf)
            return false;
        if (name == "Name")
            return variant("s", [](DBusMessageIter& v) { put(v, applicationName()); });
        if (name == "Description")
            return variant("s", [](DBusMessageIter& v) { put(v, applicationVersion()); });
        if (name == "Parent")
            return variant("(so)", [this](DBusMessageIter& v) { put(v, desktop); });
        if (name == "ChildCount")
            return variant("i",
                           [this](DBusMessageIter& v) { putInt(v, (int) topLevelWindowsCached().size()); });
        if (name == "Locale")
            return variant("s", [](DBusMessageIter& v) { put(v, juce::SystemStats::getUserLanguage()); });
        if (name == "AccessibleId")
            return variant("s", [](DBusMessageIter& v) { put(v, juce::String()); });
        return false;
    }

    bool answerRoot(const juce::String& interface, const juce::String& member, DBusMessage* m,
                    DBusMessageIter& out)
    {
        if (interface == applicationIf && member == "GetLocale")
        {
            put(out, juce::SystemStats::getUserLanguage());
            return true;
        }
        if (interface != accessibleIf)
            return false;
        const auto& windows = topLevelWindowsCached();
        if (member == "GetChildAtIndex")
        {
            Args args(m);
            int index = -1;
            if (!args.int32(index))
                return false;
            put(out, index >= 0 && index < (int) windows.size()
                         ? referenceTo(windows[(size_t) index]->getAccessibilityHandler())
                         : Reference{uniqueName, nullPath});
            return true;
        }
        if (member == "GetChildren")
        {
            std::vector<Reference> refs;
            for (auto* w : windows)
                refs.push_back(referenceTo(w->getAccessibilityHandler()));
            Open list(out, DBUS_TYPE_ARRAY, "(so)");
            for (const auto& r : refs)
                put(list.it, r);
            return true;
        }
        if (member == "GetIndexInParent")
            return putInt(out, -1), true;
        if (member == "GetRole")
            return putUint(out, applicationRole), true;
        if (member == "GetRoleName" || member == "GetLocalizedRoleName")
            return put(out, juce::String("application")), true;
        if (member == "GetState")
        {
            Open states(out, DBUS_TYPE_ARRAY, "u");
            putUint(states.it, 0);
            putUint(states.it, 0);
            return true;
        }
        if (member == "GetApplication")
            return put(out, rootReference()), true;
        if (member == "GetInterfaces")
        {
            Open list(out, DBUS_TYPE_ARRAY, "s");
            put(list.it, juce::String(accessibleIf));
            put(list.it, juce::String(applicationIf));
            return true;
        }
        return answerCommon(member, out);
    }

    // Methods whose answer is the same for every object: no relations, no attributes.
    static bool answerCommon(const juce::String& member, DBusMessageIter& out)
    {
        if (member == "GetRelationSet")
        {
            Open none(out, DBUS_TYPE_ARRAY, "(ua(so))");
            return true;
        }
        if (member == "GetAttributes")
        {
            Open none(out, DBUS_TYPE_ARRAY, "{ss}");
            return true;
        }
        return false;
    }

    std::vector<const char*> interfacesOf(const juce::AccessibilityHandler& h)
    {
        std::vector<const char*> list{accessibleIf, componentIf};
        if (hasActions(h))
            list.push_back(actionIf);
        if (hasValue(h))
            list.push_back(valueIf);
        if (hasText(h))
            list.push_back(textIf);
        if (hasSelection(h))
            list.push_back(selectionIf);
        return list;
    }

    // Every name listed here is one that objectProperty answers for this object: none for an interface
    // the object does not have.
    std::vector<const char*> propertiesOf(const juce::AccessibilityHandler& h, const juce::String& interface)
    {
        const auto has = interfacesOf(h);
        if (std::none_of(has.begin(), has.end(), [&interface](const char* i) { return interface == i; }))
            return {};
        if (interface == accessibleIf)
            return {"Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId", "HelpText"};
        if (interface == actionIf)
            return {"NActions"};
        if (interface == valueIf)
            return {"MinimumValue", "MaximumValue", "MinimumIncrement", "CurrentValue", "Text"};
        if (interface == textIf)
            return {"CharacterCount", "CaretOffset"};
        if (interface == selectionIf)
            return {"NSelectedChildren"};
        return {};
    }

    bool answerProperty(juce::AccessibilityHandler& h, const juce::String& member, DBusMessage* m,
                        DBusMessageIter& out)
    {
        Args args(m);
        juce::String interface, name;
        if (!args.string(interface))
            return false;
        if (member == "Get")
            return args.string(name) && objectProperty(h, interface, name, out);
        if (member == "GetAll")
            return putAll(out, propertiesOf(h, interface),
                          [&](const char* p, DBusMessageIter& v)
                          { return objectProperty(h, interface, p, v); });
        if (member == "Set")
        {
            double value = 0;
            if (interface != valueIf || !args.string(name) || name != "CurrentValue" || !args.number(value) ||
                !hasValue(h) || h.getValueInterface()->isReadOnly())
                return false;
            const auto range = h.getValueInterface()->getRange();
            h.getValueInterface()->setValue(
                juce::jlimit(range.getMinimumValue(), range.getMaximumValue(), value));
            return true;
        }
        return false;
    }

    bool objectProperty(juce::AccessibilityHandler& h, const juce::String& interface,
                        const juce::String& name, DBusMessageIter& out)
    {
        auto variant = [&out](const char* signature, auto write)
        {
            Open v(out, DBUS_TYPE_VARIANT, signature);
            write(v.it);
            return true;
        };
        auto text = [&variant](const juce::String& s)
        { return variant("s", [&s](DBusMessageIter& v) { put(v, s); }); };
        auto integer = [&variant](int i) { return variant("i", [i](DBusMessageIter& v) { putInt(v, i); }); };
        auto real = [&variant](double d)
        { return variant("d", [d](DBusMessageIter& v) { putDouble(v, d); }); };

        if (interface == accessibleIf)
        {
            if (name == "Name")
                return text(nameOf(h));
            if (name == "Description")
                return text(h.getDescription());
            if (name == "HelpText")
                return text(h.getHelp());
            if (name == "Parent")
            {
                const auto parent = parentOf(h);
                return variant("(so)", [&parent](DBusMessageIter& v) { put(v, parent); });
            }
            if (name == "ChildCount")
            {
                noteChildrenAsked(h);
                return integer((int) childrenOf(h).size());
            }
            if (name == "Locale")
                return text(juce::SystemStats::getUserLanguage());
            if (name == "AccessibleId")
                return text(h.getComponent().getComponentID());
            return false;
        }
        if (interface == actionIf && hasActions(h))
            return name == "NActions" && integer((int) actionsOf(h).size());
        if (interface == valueIf && hasValue(h))
        {
            auto* v = h.getValueInterface();
            const auto range = v->getRange();
            if (name == "MinimumValue")
                return real(range.getMinimumValue());
            if (name == "MaximumValue")
                return real(range.getMaximumValue());
            if (name == "MinimumIncrement")
                return real(range.getInterval());
            if (name == "CurrentValue")
                return real(v->getCurrentValue());
            if (name == "Text")
                return text(v->getCurrentValueAsString());
            return false;
        }
        if (interface == textIf && hasText(h))
        {
            if (name == "CharacterCount")
                return integer(textOf(h).length());
            if (name == "CaretOffset")
                return integer(
                    h.getTextInterface() != nullptr ? h.getTextInterface()->getTextInsertionOffset() : 0);
            return false;
        }
        if (interface == selectionIf && hasSelection(h))
            return name == "NSelectedChildren" && integer((int) selectedChildren(h).size());
        return false;
    }

    bool answerObject(juce::AccessibilityHandler& h, const juce::String& interface,
                      const juce::String& member, DBusMessage* m, DBusMessageIter& out)
    {
        if (interface == accessibleIf)
            return answerAccessible(h, member, m, out);
        if (interface == componentIf)
            return answerComponent(h, member, m, out);
        if (interface == actionIf && hasActions(h))
            return answerAction(h, member, m, out);
        if (interface == textIf && hasText(h))
            return answerText(h, member, m, out);
        if (interface == selectionIf && hasSelection(h))
            return answerSelection(h, member, m, out);
        return false;
    }

    bool answerAccessible(juce::AccessibilityHandler& h, const juce::String& member, DBusMessage* m,
                          DBusMessageIter& out)
    {
        if (member == "GetChildAtIndex")
        {
            Args args(m);
            int index = -1;
            if (!args.int32(index))
                return false;
            noteChildrenAsked(h);
            const auto& children = childrenOf(h);
            put(out, index >= 0 && index < (int) children.size()
                         ? referenceTo(children[(size_t) index]->getAccessibilityHandler())
                         : Reference{uniqueName, nullPath});
            return true;
        }
        if (member == "GetChildren")
        {
            noteChildrenAsked(h);
            std::vector<Reference> refs;
            for (auto* c : childrenOf(h))
                refs.push_back(referenceTo(c->getAccessibilityHandler()));
            Open list(out, DBUS_TYPE_ARRAY, "(so)");
            for (const auto& r : refs)
                put(list.it, r);
            return true;
        }
        if (member == "GetIndexInParent")
            return putInt(out, indexInParent(h)), true;
        if (member == "GetRole")
            return putUint(out, roleOf(h).number), true;
        if (member == "GetRoleName" || member == "GetLocalizedRoleName")
            return put(out, juce::String(roleOf(h).name)), true;
        if (member == "GetAttributes")
        {
            // A stepped control's number is the index of its step ("2"); a screen reader speaks the
            // value text given here instead ("160 Hz"), as it does a web page's.
            const auto shown = hasValue(h) ? valueText(h) : juce::String();
            Open attributes(out, DBUS_TYPE_ARRAY, "{ss}");
            if (shown.isNotEmpty())
            {
                Open entry(attributes.it, DBUS_TYPE_DICT_ENTRY);
                put(entry.it, juce::String("valuetext"));
                put(entry.it, shown);
            }
            return true;
        }
        if (member == "GetState")
        {
            const auto bits = statesOf(h);
            Open states(out, DBUS_TYPE_ARRAY, "u");
            putUint(states.it, (juce::uint32)(bits & 0xffffffffu));
            putUint(states.it, (juce::uint32)(bits >> 32));
            return true;
        }
        if (member == "GetApplication")
            return put(out, rootReference()), true;
        if (member == "GetInterfaces")
        {
            Open list(out, DBUS_TYPE_ARRAY, "s");
            for (const char* i : interfacesOf(h))
                put(list.it, juce::String(i));
            return true;
        }
        return answerCommon(member, out);
    }

    // Screen bounds in the coordinates a client asks for: 0 the screen, 1 the window, 2 the parent.
    static juce::Rectangle<int> boundsIn(const juce::AccessibilityHandler& h, juce::uint32 coordinates)
    {
        auto bounds = h.getComponent().getScreenBounds();
        if (coordinates == 1)
            bounds -= h.getComponent().getTopLevelComponent()->getScreenPosition();
        else if (coordinates == 2)
            if (auto* parent = h.getParent())
                bounds -= parent->getComponent().getScreenPosition();
        return bounds;
    }

    static juce::Point<int> screenPoint(const juce::AccessibilityHandler& h, int x, int y,
                                        juce::uint32 coordinates)
    {
        juce::Point<int> p(x, y);
        if (coordinates == 1)
            p += h.getComponent().getTopLevelComponent()->getScreenPosition();
        else if (coordinates == 2)
            if (auto* parent = h.getParent())
                p += parent->getComponent().getScreenPosition();
        return p;
    }

    bool answerComponent(juce::AccessibilityHandler& h, const juce::String& member, DBusMessage* m,
                         DBusMessageIter& out)
    {
        Args args(m);
        if (member == "GetExtents" || member == "GetPosition" || member == "GetSize")
        {
            juce::uint32 coordinates = 0;
            if (member != "GetSize" && !args.uint32(coordinates))
                return false;
            const auto b = boundsIn(h, coordinates);
            Open s(out, DBUS_TYPE_STRUCT);
            if (member != "GetSize")
            {
                putInt(s.it, b.getX());
                putInt(s.it, b.getY());
            }
            if (member != "GetPosition")
            {
                putInt(s.it, b.getWidth());
                putInt(s.it, b.getHeight());
            }
            return true;
        }
        if (member == "Contains" || member == "GetAccessibleAtPoint")
        {
            int x = 0, y = 0;
            juce::uint32 coordinates = 0;
            if (!args.int32(x) || !args.int32(y) || !args.uint32(coordinates))
                return false;
            const auto p = screenPoint(h, x, y, coordinates);
            if (member == "Contains")
                return putBool(out, h.getComponent().getScreenBounds().contains(p)), true;
            auto* hit = h.getChildAt(p);
            put(out, referenceTo(hit));
            return true;
        }
        if (member == "GetLayer")
            return putUint(out, h.getComponent().getParentComponent() == nullptr ? 7u : 3u), true;
        if (member == "GetMDIZOrder")
        {
            dbus_int16_t z = 0;
            dbus_message_iter_append_basic(&out, DBUS_TYPE_INT16, &z);
            return true;
        }
        if (member == "GrabFocus")
        {
            h.grabFocus();
            reportFocus();
            return putBool(out, h.hasFocus(false)), true;
        }
        if (member == "GetAlpha")
            return putDouble(out, h.getComponent().getAlpha()), true;
        if (member == "ScrollTo" || member == "ScrollToPoint" || member == "SetExtents" ||
            member == "SetPosition" || member == "SetSize")
            return putBool(out, false), true;
        return false;
    }

    bool answerAction(juce::AccessibilityHandler& h, const juce::String& member, DBusMessage* m,
                      DBusMessageIter& out)
    {
        const auto actions = actionsOf(h);
        if (member == "GetActions")
        {
            Open list(out, DBUS_TYPE_ARRAY, "(sss)");
            for (const auto* a : actions)
            {
                Open s(list.it, DBUS_TYPE_STRUCT);
                put(s.it, juce::String(a->name));
                put(s.it, juce::String(a->description));
                put(s.it, juce::String());
            }
            return true;
        }
        Args args(m);
        int index = -1;
        if (!args.int32(index) || index < 0 || index >= (int) actions.size())
            return false;
        const auto* action = actions[(size_t) index];
        if (member == "GetName" || member == "GetLocalizedName")
            return put(out, juce::String(action->name)), true;
        if (member == "GetDescription")
            return put(out, juce::String(action->description)), true;
        if (member == "GetKeyBinding")
            return put(out, juce::String()), true;
        if (member == "DoAction")
            return putBool(out, h.getActions().invoke(action->type)), true;
        return false;
    }

    bool answerText(juce::AccessibilityHandler& h, const juce::String& member, DBusMessage* m,
                    DBusMessageIter& out)
    {
        const auto all = textOf(h);
        auto* editable = h.getTextInterface();
        const int length = all.length();
        auto clampOffset = [length](int o) { return o < 0 || o > length ? length : o; };
        Args args(m);

        if (member == "GetText")
        {
            int start = 0, end = 0;
            if (!args.int32(start) || !args.int32(end))
                return false;
            start = juce::jlimit(0, length, start);
            put(out, all.substring(start, clampOffset(end)));
            return true;
        }
        if (member == "GetCharacterAtOffset")
        {
            int offset = 0;
            if (!args.int32(offset))
                return false;
            return putInt(out, offset >= 0 && offset < length ? (int) all[offset] : 0), true;
        }
        if (member == "GetTextAtOffset" || member == "GetTextBeforeOffset" ||
            member == "GetTextAfterOffset" || member == "GetStringAtOffset")
        {
            // One run for the whole text: the program's labels and fields are single short lines.
            Open s(out, DBUS_TYPE_STRUCT);
            const bool before = member == "GetTextBeforeOffset", after = member == "GetTextAfterOffset";
            put(s.it, before || after ? juce::String() : all);
            putInt(s.it, after ? length : 0);
            putInt(s.it, before ? 0 : length);
            return true;
        }
        if (member == "GetNSelections")
            return putInt(out, editable != nullptr && !editable->getSelection().isEmpty() ? 1 : 0), true;
        if (member == "GetSelection")
        {
            const auto range = editable != nullptr ? editable->getSelection() : juce::Range<int>();
            Open s(out, DBUS_TYPE_STRUCT);
            putInt(s.it, range.getStart());
            putInt(s.it, range.getEnd());
            return true;
        }
        if (member == "SetSelection" || member == "AddSelection")
        {
            int number = 0, start = 0, end = 0;
            if ((member == "SetSelection" && !args.int32(number)) || !args.int32(start) || !args.int32(end))
                return false;
            if (editable == nullptr)
                return putBool(out, false), true;
            editable->setSelection({juce::jlimit(0, length, start), clampOffset(end)});
            return putBool(out, true), true;
        }
        if (member == "RemoveSelection")
        {
            if (editable != nullptr)
                editable->setSelection({});
            return putBool(out, editable != nullptr), true;
        }
        if (member == "SetCaretOffset")
        {
            int offset = 0;
            if (!args.int32(offset) || editable == nullptr)
                return putBool(out, false), true;
            editable->setSelection({clampOffset(offset), clampOffset(offset)});
            return putBool(out, true), true;
        }
        if (member == "GetCharacterExtents" || member == "GetRangeExtents")
        {
            int start = 0, end = 0;
            juce::uint32 coordinates = 0;
            if (!args.int32(start))
                return false;
            end = start + 1;
            if (member == "GetRangeExtents" && !args.int32(end))
                return false;
            args.uint32(coordinates);
            auto bounds = editable != nullptr ? editable->getTextBounds({start, end}).getBounds()
                                              : h.getComponent().getScreenBounds();
            bounds += boundsIn(h, coordinates).getPosition() - h.getComponent().getScreenPosition();
            Open s(out, DBUS_TYPE_STRUCT);
            putInt(s.it, bounds.getX());
            putInt(s.it, bounds.getY());
            putInt(s.it, bounds.getWidth());
            putInt(s.it, bounds.getHeight());
            return true;
        }
        if (member == "GetOffsetAtPoint")
        {
            int x = 0, y = 0;
            juce::uint32 coordinates = 0;
            if (!args.int32(x) || !args.int32(y) || !args.uint32(coordinates))
                return false;
            return putInt(out, editable != nullptr
                                   ? editable->getOffsetAtPoint(screenPoint(h, x, y, coordinates))
                                   : -1),
                   true;
        }
        if (member == "GetDefaultAttributes" || member == "GetAttributes")
        {
            Open none(out, DBUS_TYPE_ARRAY, "{ss}");
            return true;
        }
        return false;
    }

    std::vector<juce::AccessibilityHandler*> selectedChildren(const juce::AccessibilityHandler& h)
    {
        std::vector<juce::AccessibilityHandler*> list;
        for (auto* c : childrenOf(h))
            if (auto* child = c->getAccessibilityHandler();
                child != nullptr && child->getCurrentState().isSelected())
                list.push_back(child);
        return list;
    }

    // A row is selected or deselected as a click on it would: by its toggle action, else its press action.
    static bool toggle(juce::AccessibilityHandler& child)
    {
        return child.getActions().invoke(juce::AccessibilityActionType::toggle) ||
               child.getActions().invoke(juce::AccessibilityActionType::press);
    }

    bool answerSelection(juce::AccessibilityHandler& h, const juce::String& member, DBusMessage* m,
                         DBusMessageIter& out)
    {
        const auto selected = selectedChildren(h);
        if (member == "SelectAll")
            return putBool(out, false), true;
        if (member == "ClearSelection")
        {
            bool ok = true;
            for (auto* child : selected)
                ok = toggle(*child) && ok;
            return putBool(out, ok), true;
        }
        Args args(m);
        int index = -1;
        if (!args.int32(index))
            return false;
        if (member == "GetSelectedChild")
        {
            put(out, index >= 0 && index < (int) selected.size() ? referenceTo(selected[(size_t) index])
                                                                 : Reference{uniqueName, nullPath});
            return true;
        }
        if (member == "DeselectSelectedChild")
            return putBool(out,
                           index >= 0 && index < (int) selected.size() && toggle(*selected[(size_t) index])),
                   true;

        const auto& children = childrenOf(h);
        auto* child = index >= 0 && index < (int) children.size()
                          ? children[(size_t) index]->getAccessibilityHandler()
                          : nullptr;
        const bool isSelected = child != nullptr && child->getCurrentState().isSelected();
        if (member == "IsChildSelected")
            return putBool(out, isSelected), true;
        if (member == "SelectChild")
            return putBool(out, child != nullptr && (isSelected || toggle(*child))), true;
        if (member == "DeselectChild")
            return putBool(out, child != nullptr && (!isSelected || toggle(*child))), true;
        return false;
    }

    //==========================================================================
    // Events.

    template <typename WriteAny>
    void emit(const juce::String& path, const char* interface, const char* member, const juce::String& detail,
              int detail1, WriteAny writeAny, const char* anySignature = "i", int detail2 = 0)
    {
        Message signal(dbus_message_new_signal(path.toRawUTF8(), interface, member));
        if (signal == nullptr)
            return;
        DBusMessageIter args;
        dbus_message_iter_init_append(signal.get(), &args);
        put(args, detail);
        putInt(args, detail1);
        putInt(args, detail2);
        {
            Open any(args, DBUS_TYPE_VARIANT, anySignature);
            writeAny(any.it);
        }
        {
            Open properties(args, DBUS_TYPE_ARRAY, "{sv}");
        }
        dbus_connection_send(connection.get(), signal.get(), nullptr);
    }

    template <typename WriteAny>
    void emitObject(const juce::String& path, const char* member, const juce::String& detail, int detail1,
                    WriteAny writeAny, const char* anySignature = "i", int detail2 = 0)
    {
        emit(path, objectEventIf, member, detail, detail1, writeAny, anySignature, detail2);
    }

    void emitWindow(juce::Component& window, const char* member)
    {
        if (auto* h = window.getAccessibilityHandler())
        {
            const auto name = h->getTitle();
            emit(
                pathFor(window), windowEventIf, member, "", 0, [&name](DBusMessageIter& v) { put(v, name); },
                "s");
        }
    }

    void emitChildChange(const juce::String& parentPath, const char* change, int index,
                         juce::Component& child)
    {
        const auto ref = referenceTo(child.getAccessibilityHandler());
        emitObject(
            parentPath, "ChildrenChanged", change, index, [&ref](DBusMessageIter& v) { put(v, ref); },
            "(so)");
    }

    void reportChildChanges(const juce::String& path, const std::vector<juce::Component*>& before,
                            const std::vector<juce::Component*>& now)
    {
        for (int i = (int) before.size(); --i >= 0;)
            if (std::find(now.begin(), now.end(), before[(size_t) i]) == now.end())
            {
                const auto ref =
                    Reference{uniqueName, ids.count(before[(size_t) i]) != 0
                                              ? objectPrefix + juce::String(ids[before[(size_t) i]])
                                              : juce::String(nullPath)};
                emitObject(
                    path, "ChildrenChanged", "remove", i, [&ref](DBusMessageIter& v) { put(v, ref); },
                    "(so)");
            }
        for (int i = 0; i < (int) now.size(); ++i)
            if (std::find(before.begin(), before.end(), now[(size_t) i]) == before.end())
                emitChildChange(path, "add", i, *now[(size_t) i]);
    }

    void reportWindowChanges()
    {
        auto now = topLevelWindows();
        if (now == lastWindows)
            return;
        reportChildChanges(rootPath, lastWindows, now);
        lastWindows = std::move(now);
    }

    void reportObjectChanges(int id, Entry& entry, juce::AccessibilityHandler& h)
    {
        auto now = snapshot(h);
        auto& last = entry.last;
        bool childrenChanged = false;
        if (entry.childrenKnown)
        {
            if (std::exchange(entry.childrenRead, false) || !structureSame(h.getComponent()))
            {
                now.children = childrenOf(h);
                childrenChanged = now.children != last.children;
            }
            else
            {
                now.children = std::move(last.children);
            }
        }
        const auto path = objectPrefix + juce::String(id);

        if (now.name != last.name)
            emitObject(
                path, "PropertyChange", "accessible-name", 0,
                [&now](DBusMessageIter& v) { put(v, now.name); }, "s");
        if (now.description != last.description)
            emitObject(
                path, "PropertyChange", "accessible-description", 0,
                [&now](DBusMessageIter& v) { put(v, now.description); }, "s");
        if ((now.value != last.value || now.valueText != last.valueText) && hasValue(h))
            emitObject(
                path, "PropertyChange", "accessible-value", 0,
                [&now](DBusMessageIter& v) { putDouble(v, now.value); }, "d");
        // A changed text reads as the old one deleted and the new one inserted.
        if (now.text != last.text)
        {
            if (last.text.isNotEmpty())
                emitObject(
                    path, "TextChanged", "delete", 0, [&last](DBusMessageIter& v) { put(v, last.text); }, "s",
                    last.text.length());
            if (now.text.isNotEmpty())
                emitObject(
                    path, "TextChanged", "insert", 0, [&now](DBusMessageIter& v) { put(v, now.text); }, "s",
                    now.text.length());
        }
        for (const auto& s : reportedStates)
            if (((now.states ^ last.states) & bit(s.state)) != 0)
                emitObject(path, "StateChanged", s.name, (now.states & bit(s.state)) != 0 ? 1 : 0,
                           [](DBusMessageIter& v) { putInt(v, 0); });
        if (childrenChanged)
            reportChildChanges(path, last.children, now.children);

        last = std::move(now);
    }

    //==========================================================================
    std::thread searcher;
    const ScreenReaderStatus status;
    const bool sweeping;
    std::mutex searchLock;
    std::condition_variable searchWake;
    bool stopping = false;
    std::atomic<bool> handedOver{false};

    DBusSession::Connection connection;
    int fd = -1;
    bool listening = false;
    juce::String uniqueName;
    dbus_uint32_t embedSerial = 0;
    Reference desktop{"org.a11y.atspi.Registry", rootPath};
    int applicationId = 0;

    std::map<int, Entry> objects;
    std::unordered_map<juce::Component*, int> ids;
    int nextId = 1;
    std::unordered_map<juce::Component*, std::vector<juce::Component*>> childrenCache;
    std::unordered_map<const juce::Component*, WindowLook> windowLooks;
    std::unordered_set<juce::Component*> watched;
    std::unordered_set<const juce::Component*> followedWindows, changedWindows;
    std::vector<int> pending;
    std::unordered_map<juce::Component*, juce::Component::SafePointer<juce::Component>> touchedTrees,
        touchedChains;
    struct Driven
    {
        juce::Component::SafePointer<juce::Component> control;
        int sweepsLeft = 0;
    };
    std::vector<Driven> driven;
    // Where the next sweep's slice begins.
    int sweepFrom = 0;
    juce::uint32 lastSafetySweep = 0;
    // A notice came that may change whether a window shows or has the keyboard, which costs the display
    // a round trip a window to find out.
    bool windowsToLook = false;
    // When the changes of places, looks and children were last looked at.
    juce::uint32 lastStructureLook = 0;
    const juce::Component* lastModal = nullptr;
    int lastModalCount = 0;
    bool modalChanged = false;
    std::vector<juce::Component*> lastWindows, windowsNow;
    juce::Component::SafePointer<juce::Component> focusedControl, activeWindow;
};

//==============================================================================
AtspiBridge::AtspiBridge(const ScreenReaderStatus& status, Sweep sweep)
    : impl(std::make_shared<Impl>(status, sweep))
{
    impl->startSearching();
}

AtspiBridge::~AtspiBridge() = default;

void AtspiBridge::nameRows(juce::ListBox& list, std::function<juce::String(int row)> rowName)
{
    list.getProperties().set(
        rowNamesProperty,
        juce::var(juce::var::NativeFunction(
            [name = std::move(rowName)](const juce::var::NativeFunctionArgs& args) -> juce::var
            { return args.numArguments > 0 && name ? name((int) args.arguments[0]) : juce::String(); })));
}

bool AtspiBridge::isPublishing() const noexcept
{
    return impl->publishing();
}

void AtspiBridge::reportChanges()
{
    impl->reportChanges();
}

void AtspiBridge::tellChanged(juce::Component& component)
{
    for (auto* bridge : Impl::publishingBridges())
        bridge->toldOf(component);
}
