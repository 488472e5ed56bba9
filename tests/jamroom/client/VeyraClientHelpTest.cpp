#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/VeyraLog.h"
#include "jamroom/client/auth/Account.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

/** The library's remote-help calls as a test sets them up: the status and picture it reports, and every
    call in order. */
struct HelpStandIn
{
    // The table's functions are given a veyra pointer and nothing that leads back to a test, so
    // all state here is static and has to be reset between tests.
    static inline std::vector<std::string> calls;
    static inline veyra_help_info info{};
    static inline veyra_frame frame{};
    // What frame returns: 0 means no picture, although the call is still recorded.
    static inline int frameResult = 0;
    // Ids for which surface reports an open window; other ids get 0.
    static inline std::vector<int> presentSurfaces;
    static inline veyra_input lastInput{};
    static inline int viewResult = 0;
    static inline int mode = 0;

    static void reset()
    {
        calls.clear();
        std::memset(&info, 0, sizeof(info));
        std::memset(&frame, 0, sizeof(frame));
        frameResult = 0;
        presentSurfaces.clear();
        std::memset(&lastInput, 0, sizeof(lastInput));
        viewResult = 0;
        mode = 0;
    }

    // Answers as the library would: it copies the prepared info and returns 1 if a role is set.
    // The caller's size field is saved and put back, since copying the whole struct would
    // overwrite it with the 0 in info.
    static int status(veyra*, veyra_help_info* out)
    {
        const uint32_t size = out->size;
        *out = info;
        out->size = size;
        return info.role != 0 ? 1 : 0;
    }
    // Records the name and returns 1, so a test that sees 1 from the client knows the library's
    // answer was passed through.
    static int call(const char* name)
    {
        calls.push_back(name);
        return 1;
    }
    static VeyraClient::HelpLibrary library()
    {
        VeyraClient::HelpLibrary l;
        l.status = status;
        l.request = [](veyra*) { return call("request"); };
        l.accept = [](veyra*) { return call("accept"); };
        l.decline = [](veyra*) { return call("decline"); };
        l.pause = [](veyra*, int p) { return call(p != 0 ? "pause 1" : "pause 0"); };
        l.end = [](veyra*) { return call("end"); };
        l.close = [](veyra*) { return call("close"); };
        l.join = [](veyra*, const char* code) { return call(("join " + std::string(code)).c_str()); };
        l.frame = [](veyra*, veyra_frame* out)
        {
            // Recorded before the result is decided, so tests can check that a pull without a
            // picture is paired with "frame done" as well.
            call("frame");
            *out = frame;
            return frameResult;
        };
        l.frameDone = [](veyra*) { call("frame done"); };
        l.surface = [](veyra*, int id, veyra_surface_info* out)
        {
            std::memset(out, 0, sizeof(*out));
            if (std::find(presentSurfaces.begin(), presentSurfaces.end(), id) == presentSurfaces.end())
                return 0;
            out->present = 1;
            out->may_close = 1;
            // Odd ids may be moved: 3 gives 1 and 4 gives 0.
            out->may_move = id % 2;
            std::snprintf(out->title, sizeof(out->title), "Window %d", id);
            return 1;
        };
        l.sendInput = [](veyra*, const veyra_input* in)
        {
            // Copied, because the client's struct need not outlive the call.
            lastInput = *in;
            return call("send input");
        };
        l.latency = [](veyra*, veyra_latency* out)
        {
            std::memset(out, 0, sizeof(*out));
            out->fps = 24;
            // No samples, with a median that differs from the latest value: 99.0 in the client's
            // answer would reveal that the wrong one was chosen.
            out->samples = 0;
            out->last_ms = 31.5;
            out->median_ms = 99.0;
            return 1;
        };
        // Not recorded, so reading the mode does not disturb a test's list of calls.
        l.pictureMode = [](veyra*) { return mode; };
        l.setPictureMode = [](veyra*, uint32_t m) { return call(("mode " + std::to_string(m)).c_str()); };
        l.view = [](veyra*, veyra_view_info* out)
        {
            // Leaves out untouched when there is no view, so the client must supply its own
            // defaults.
            if (viewResult == 0)
                return 0;
            out->picture_mode = 1;
            out->mode_confirmed = 1;
            out->fps = 20;
            out->kbps = 900;
            out->level_percent = 85;
            out->stepped_down = 1;
            return 1;
        };
        return l;
    }

    // Clears the whole info first, so further fields have to be set after this call or they are
    // lost.
    static void setStatus(int role, int phase)
    {
        std::memset(&info, 0, sizeof(info));
        info.role = role;
        info.phase = phase;
    }
};

class VeyraClientHelp : public ::testing::Test
{
protected:
    VeyraClientHelp()
    {
        // The static state still holds the previous test's values and must be cleared before the
        // client starts using the table.
        HelpStandIn::reset();
        VeyraClient::Options options;
        options.version = "2.5.4";
        options.serviceAddress = "wss://127.0.0.1:9/ws";
        options.helpLibrary = HelpStandIn::library();
        client = VeyraClient::start(account.get(), options);
    }
    ~VeyraClientHelp() override
    {
        // The client was started with a plain pointer to the account, so it has to go before the
        // account is replaced.
        client.reset();
        VeyraAuth::replaceAccount(account, nullptr);
    }

    // Both accessors return the same object seen through different interfaces, so a session set up
    // for one role is visible to the other side's checks.
    VeyraHelp::Actions& customer() { return *client; }
    VeyraSupport::Actions& helper() { return *client; }

    // Looks for a line ending in two spaces and the text. Whatever stands in front is ignored,
    // while the two spaces keep "help end" from matching inside a longer message.
    static bool logHas(const juce::String& text)
    {
        juce::StringArray lines;
        lines.addLines(VeyraLog::path().loadFileAsString());
        for (const auto& l : lines)
            if (l.endsWith("  " + text))
                return true;
        return false;
    }

    // Declared first so that the account is loaded, and later given up, while the temporary home
    // is still in place.
    TempHome home;
    std::unique_ptr<VeyraAuth::Account> account = VeyraAuth::loadAccount({});
    std::unique_ptr<VeyraClient> client;
};

using Calls = std::vector<std::string>;

} // namespace

TEST_F(VeyraClientHelp, EachSideReadsOnlyItsOwnRolesStatusAndCopiesItsFields)
{
    ASSERT_NE(client, nullptr);
    // Role 2 is the helper and role 1 the customer; the side that does not match must see phase 0,
    // as if there were no session.
    HelpStandIn::setStatus(2, 7);
    HelpStandIn::info.connected_seconds = 42;
    HelpStandIn::info.accept_seconds = 12;
    HelpStandIn::info.limit_seconds = 300;
    HelpStandIn::info.reconnect_seconds = 17;
    // The last two bytes form one UTF-8 character; read byte by byte they would become two.
    std::strcpy(HelpStandIn::info.peer_name, "Rani (FOH) \xC3\xA9");
    std::strcpy(HelpStandIn::info.path, "lan");
    HelpStandIn::info.lan = 1;
    EXPECT_EQ(customer().helpStatus().phase, 0) << "a helper's session is not the customer's";
    const auto s = helper().helpStatus();
    EXPECT_EQ(s.phase, 7);
    EXPECT_EQ(s.elapsedSeconds, 42);
    EXPECT_EQ(s.helperSecondsLeft, 12);
    EXPECT_EQ(s.limitSecondsLeft, 300);
    EXPECT_EQ(s.reconnectSecondsLeft, 17);
    EXPECT_EQ(s.peerName, juce::String::fromUTF8("Rani (FOH) \xC3\xA9"));
    EXPECT_EQ(s.shortInfo, "lan");
    EXPECT_TRUE(s.mirror);

    HelpStandIn::setStatus(1, 2);
    std::strcpy(HelpStandIn::info.code, "482 913");
    HelpStandIn::info.paused = 1;
    EXPECT_EQ(helper().helpStatus().phase, 0);
    EXPECT_EQ(customer().helpStatus().code, "482 913");
    EXPECT_TRUE(customer().helpStatus().paused);
}

TEST_F(VeyraClientHelp, AskingForHelpEndsAndClosesALiveHelperSessionFirst)
{
    ASSERT_NE(client, nullptr);
    struct Case
    {
        int role, phase;
        Calls calls;
    };
    // Just the session of the opposite role is ended and closed before the request. A customer's
    // own session, here in phase 9, and no session at all lead straight to it.
    const Case cases[] = {{2, 7, {"end", "close", "request"}}, {1, 9, {"request"}}, {0, 0, {"request"}}};
    for (const Case& c : cases)
    {
        HelpStandIn::setStatus(c.role, c.phase);
        HelpStandIn::calls.clear();
        EXPECT_EQ(customer().requestHelp(), 1);
        EXPECT_EQ(HelpStandIn::calls, c.calls) << c.role << " " << c.phase;
    }
    // And the other way round: joining ends a customer session first.
    HelpStandIn::setStatus(1, 2);
    HelpStandIn::calls.clear();
    EXPECT_EQ(helper().joinSupport("482913"), 1);
    // The order counts: the old session is ended, then closed, and only then is the new one
    // joined.
    EXPECT_EQ(HelpStandIn::calls, (Calls{"end", "close", "join 482913"}));
    EXPECT_TRUE(logHas("help request"));
    EXPECT_TRUE(logHas("support join"));
}

TEST_F(VeyraClientHelp, TheCustomersAnswersAreLoggedAndPassedOn)
{
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(customer().acceptHelper(), 1);
    EXPECT_EQ(customer().declineHelper(), 1);
    EXPECT_EQ(customer().pauseHelp(true), 1);
    EXPECT_EQ(customer().pauseHelp(false), 1);
    EXPECT_EQ(customer().endHelp(), 1);
    EXPECT_EQ(customer().closeHelp(), 1);
    // Pausing and resuming share one library call with a flag, yet the log below has a line of its
    // own for each.
    EXPECT_EQ(HelpStandIn::calls, (Calls{"accept", "decline", "pause 1", "pause 0", "end", "close"}));
    for (const char* line : {"help accept", "help decline", "help pause", "help resume", "help end"})
        EXPECT_TRUE(logHas(line)) << line;
}

TEST_F(VeyraClientHelp, EndingAndClosingSupportFollowTheHelpersPhase)
{
    ASSERT_NE(client, nullptr);
    helper().endSupport();
    EXPECT_TRUE(HelpStandIn::calls.empty()) << "no session: nothing to end";
    EXPECT_FALSE(logHas("support end"));

    // Phase 8 can still be ended but does not count as over, so closing does nothing yet.
    HelpStandIn::setStatus(2, 8);
    helper().closeSupportIfEnded();
    EXPECT_TRUE(HelpStandIn::calls.empty());
    helper().endSupport();
    EXPECT_EQ(HelpStandIn::calls, Calls{"end"});
    EXPECT_TRUE(logHas("support end"));

    // In phase 9 the session is over, and now the close goes through.
    HelpStandIn::setStatus(2, 9);
    HelpStandIn::calls.clear();
    helper().closeSupportIfEnded();
    EXPECT_EQ(HelpStandIn::calls, Calls{"close"});
}

TEST_F(VeyraClientHelp, APulledPictureHasAtMostEightSurfacesAndLastPullsTitles)
{
    ASSERT_NE(client, nullptr);
    // The library claims ten surfaces while eight are filled in; the client has to limit the count
    // and not trust it.
    HelpStandIn::frame.count = 10;
    HelpStandIn::frameResult = 10;
    HelpStandIn::frame.view_width = 1400;
    HelpStandIn::frame.reconnecting = 1;
    HelpStandIn::frame.pointer_inside = 1;
    for (int i = 0; i < 8; ++i)
    {
        HelpStandIn::frame.surfaces[i].surface = i;
        HelpStandIn::frame.surfaces[i].width = 300;
        // A stride of 0 makes the client work it out as four bytes per pixel: 300 wide gives 1200.
        // The others keep their 1600.
        HelpStandIn::frame.surfaces[i].stride = i == 2 ? 0 : 1600;
    }
    // Ids 3 and 5 are in the picture; 9 lies beyond the eight shown.
    HelpStandIn::presentSurfaces = {3, 5, 9};

    std::vector<VeyraSupport::Picture> painted;
    const auto pull = [&]
    { helper().pullFrame([&](const VeyraSupport::Picture& p) { painted.push_back(p); }); };
    pull();
    ASSERT_EQ(painted.size(), 1u);
    const auto& first = painted[0];
    ASSERT_EQ(first.surfaces.size(), 8u);
    EXPECT_EQ(first.width, 1400);
    EXPECT_TRUE(first.dimmed);
    EXPECT_TRUE(first.pointerInside);
    EXPECT_EQ(first.surfaces[2].stride, 1200);
    EXPECT_EQ(first.surfaces[1].stride, 1600);
    for (const auto& s : first.surfaces)
        EXPECT_FALSE(s.titled) << "titles come with the next picture";
    // Looking up titles is not recorded, so this list shows just that the picture was taken and
    // given back once.
    EXPECT_EQ(HelpStandIn::calls, (Calls{"frame", "frame done"}));

    // Paints with the titles looked up during the first pull: 3 and 5 have one, while 4 has no
    // window.
    pull();
    ASSERT_EQ(painted.size(), 2u);
    const auto& second = painted[1].surfaces;
    EXPECT_TRUE(second[3].titled);
    EXPECT_EQ(second[3].title, "Window 3");
    EXPECT_TRUE(second[3].mayClose);
    EXPECT_TRUE(second[3].mayMove);
    EXPECT_TRUE(second[5].titled);
    EXPECT_FALSE(second[4].titled);

    // No picture: nothing painted, the picture still given back and the titles forgotten.
    HelpStandIn::frameResult = 0;
    HelpStandIn::calls.clear();
    pull();
    EXPECT_EQ(painted.size(), 2u);
    EXPECT_EQ(HelpStandIn::calls, (Calls{"frame", "frame done"}));
    // After the gap a picture is again painted without titles, as the first one was.
    HelpStandIn::frameResult = 10;
    pull();
    ASSERT_EQ(painted.size(), 3u);
    EXPECT_FALSE(painted[2].surfaces[3].titled);
}

TEST_F(VeyraClientHelp, InputIsPackedBitByBitAndUnpackedTheSameWay)
{
    ASSERT_NE(client, nullptr);
    // Fields left at their defaults must arrive as zero bits, so the exact sums below also prove
    // that nothing extra was set.
    VeyraHelp::InputEvent press;
    press.kind = 2;
    press.surface = 4;
    press.x = 0.25f;
    press.right = true;
    press.shift = true;
    press.alt = true;
    press.smooth = true;
    press.keyCode = 27;
    press.character = 0x20AC;
    EXPECT_EQ(helper().sendInput(press), 1);
    const veyra_input& sent = HelpStandIn::lastInput;
    EXPECT_EQ(sent.sequence, 0u);
    EXPECT_EQ(sent.kind, 2);
    EXPECT_EQ(sent.surface, 4);
    // The right button alone is 2.
    EXPECT_EQ(sent.buttons, 2);
    // Shift and alt together are 5, the bits 1 and 4.
    EXPECT_EQ(sent.modifiers, 5);
    EXPECT_EQ(sent.wheel_flag_1, 1);
    EXPECT_EQ(sent.wheel_flag_2, 0);
    EXPECT_EQ(sent.key, 27);
    EXPECT_EQ(sent.character, 0x20AC);

    // Three button bits and four modifier bits make 8 times 16, or 128, combinations; each must
    // survive unpacking and packing again unchanged.
    for (int buttons = 0; buttons < 8; ++buttons)
        for (int modifiers = 0; modifiers < 16; ++modifiers)
        {
            veyra_input in = sent;
            in.buttons = buttons;
            in.modifiers = modifiers;
            const veyra_input back = VeyraClient::packInput(VeyraClient::unpackInput(in));
            EXPECT_EQ(back.buttons, buttons);
            EXPECT_EQ(back.modifiers, modifiers);
        }
}

TEST_F(VeyraClientHelp, FiguresAndWindowCommandsAreTheLibrarysAnswers)
{
    ASSERT_NE(client, nullptr);
    HelpStandIn::mode = 2;
    // With no view the mode comes from the separate mode call, and the figures are -1, which keeps
    // unknown apart from a measured 0.
    auto v = helper().viewInfo();
    EXPECT_FALSE(v.valid);
    EXPECT_EQ(v.pictureMode, 2);
    EXPECT_EQ(v.active, 0);
    for (int figure : {v.qualityPercent, v.framesPerSecond, v.kbitPerSecond, v.pathFlag})
        EXPECT_EQ(figure, -1);
    HelpStandIn::viewResult = 1;
    v = helper().viewInfo();
    EXPECT_TRUE(v.valid);
    // The view's own mode, 1, now takes precedence over the 2 that the mode call still reports.
    EXPECT_EQ(v.pictureMode, 1);
    EXPECT_EQ(v.active, 1);
    EXPECT_EQ(v.framesPerSecond, 20);
    EXPECT_EQ(v.kbitPerSecond, 900);
    EXPECT_EQ(v.qualityPercent, 85);
    EXPECT_EQ(v.pathFlag, 1);

    // Without round-trip samples the latest value stands in for the median.
    const auto latency = helper().supportLatency();
    EXPECT_EQ(latency.framesPerSecond, 24);
    EXPECT_DOUBLE_EQ(latency.roundTripMs, 31.5);
    EXPECT_TRUE(helper().supportOptionShown());

    // The library takes an unsigned mode, where -1 would become 4294967295. The client refuses it
    // before the call, so the list below holds just "mode 2".
    EXPECT_EQ(helper().setPictureMode(-1), 0) << "never wraps into a valid mode";
    EXPECT_EQ(helper().setPictureMode(2), 1);
    EXPECT_EQ(HelpStandIn::calls, Calls{"mode 2"});
}

TEST(VeyraClientHelpNoLibrary, WithoutAHandleEveryActionAnswersNothing)
{
    TempHome home;
    auto account = VeyraAuth::loadAccount({});
    VeyraClient::Options options;
    options.version = "2.5.4";
    options.serviceAddress = "wss://127.0.0.1:9/ws";
    auto client = VeyraClient::start(account.get(), options);
    ASSERT_NE(client, nullptr);
    veyra* kept = client->handle;
    // Clearing the handle of a running client brings about the state to be tested; the old value
    // is kept for the teardown.
    client->handle = nullptr;
    VeyraHelp::Actions& c = *client;
    VeyraSupport::Actions& h = *client;
    EXPECT_EQ(c.helpStatus().phase, 0);
    EXPECT_EQ(c.requestHelp(), 0);
    EXPECT_EQ(c.endHelp(), 0);
    EXPECT_EQ(h.joinSupport("482913"), 0);
    bool painted = false;
    h.pullFrame([&](const VeyraSupport::Picture&) { painted = true; });
    EXPECT_FALSE(painted);
    // Without a handle the frame rate is 0, while the view's quality is -1 for unknown.
    EXPECT_EQ(h.supportLatency().framesPerSecond, 0);
    EXPECT_EQ(h.viewInfo().qualityPercent, -1);
    EXPECT_EQ(h.closeRemoteWindow(3), 0);
    EXPECT_EQ(h.moveRemoteWindow(3, 1, 1), 0);
    // Put back before the client is destroyed, so that its teardown finds the handle it started
    // with.
    client->handle = kept;
    client.reset();
    VeyraAuth::replaceAccount(account, nullptr);
}
