#include "PeerRig.h"
#include "TestPictures.h"
#include "remotehelp/lib/HelpSender.h"
#include "remotehelp/lib/TileDecoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>

using namespace norvex::veyra::help;
using namespace helptest;

namespace
{

/** A sender on the customer's side of a connected local peer pair; the helper's side only records. */
struct SenderRig
{
    PeerPair pair{{}, true};
    Sender sender;

    explicit SenderRig(Sender::Options options = {}) : sender(options)
    {
        if (!pair.waitOpen(60) ||
            !pair.customerEvents.waitFor([&] { return pair.customer->channelsOpen() == 2; }, 60))
            throw std::runtime_error("the local peers did not connect");
        sender.begin(pair.customer.get());
    }
    ~SenderRig() { sender.reset(); }

    /** Hands the frame over as soon as the sender wants one (pacing and the encode thread allowing). */
    bool submit(const std::vector<SurfacePicture>& surfaces)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (sender.submitFrame(surfaces, 100))
                return true;
            std::this_thread::yield();
        }
        return false;
    }
    bool waitIdle()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (sender.encoding() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return !sender.encoding();
    }
    static std::vector<FrameChunk> parse(const std::vector<Bytes>& video)
    {
        std::vector<FrameChunk> out;
        for (const auto& m : video)
            if (auto c = readFrameChunk(m.data(), m.size()))
                out.push_back(*c);
        return out;
    }
    std::vector<FrameChunk> chunks()
    {
        std::lock_guard<std::mutex> lock(pair.helperEvents.mutex);
        return parse(pair.helperEvents.video);
    }
    /** Polls f (which may send) until the helper's side has what pred asks, with a generous limit. */
    template <typename F, typename Pred> bool pollUntil(F f, Pred pred)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline)
        {
            f();
            {
                std::lock_guard<std::mutex> lock(pair.helperEvents.mutex);
                if (pred())
                    return true;
            }
            std::this_thread::yield();
        }
        return false;
    }
    template <typename Pred> bool waitVideo(Pred pred)
    {
        auto& h = pair.helperEvents;
        return h.waitFor([&] { return pred(h.video); }, 30);
    }
    bool waitChunkCount(size_t n)
    {
        return waitVideo(
            [&](const std::vector<Bytes>& v)
            {
                size_t count = 0;
                for (const auto& m : v)
                    count += readFrameChunk(m.data(), m.size()) ? 1 : 0;
                return count >= n;
            });
    }
};

SurfacePicture surface(uint8_t id, const std::vector<uint8_t>& pixels, int w, int h, bool titled = false)
{
    SurfacePicture s;
    s.id = id;
    s.width = w;
    s.height = h;
    s.pixels = pixels.data();
    s.titled = titled;
    s.mayMove = titled;
    s.title = titled ? "Effect " + std::to_string(id) : "";
    return s;
}

} // namespace

TEST(HelpSender, WithoutAPeerNoFrameIsWantedOrTaken)
{
    Sender sender({30, 85, 2});
    EXPECT_FALSE(sender.poll());
    const auto pixels = renderConsole(64, 64, 0);
    EXPECT_FALSE(sender.submitFrame({surface(0, pixels, 64, 64)}, 0));
}

TEST(HelpSender, TheFirstFrameSendsEverySurfaceWholeAndLaterOnlyChangesAndRemovals)
{
    SenderRig rig;
    const int w = 700, h = 420;
    auto main = renderConsole(w, h, 0.0);
    const auto effect = renderConsole(200, 150, 2.0);
    ASSERT_TRUE(rig.submit({surface(0, main, w, h), surface(3, effect, 200, 150, true)}));
    ASSERT_TRUE(rig.waitIdle());
    EXPECT_EQ(rig.sender.framesNumbered(), 1u);

    // The helper's side decodes the whole picture of surface 0 from what arrived.
    const auto wholeFrame = [&](const std::vector<Bytes>& v, uint8_t id)
    {
        int tiles = 0, total = -1;
        for (const auto& c : SenderRig::parse(v))
            if (c.surface == id && c.frame == 1)
            {
                tiles += int(c.tiles.size());
                total = c.tileTotal;
            }
        return total >= 0 && tiles == total;
    };
    ASSERT_TRUE(
        rig.waitVideo([&](const std::vector<Bytes>& v) { return wholeFrame(v, 0) && wholeFrame(v, 3); }));
    std::vector<uint8_t> decoded(main.size(), 0);
    TileDecoder decoder;
    for (const auto& c : rig.chunks())
        if (c.surface == 0)
            decoder.apply(c, 0, decoded.data(), w * 4);
    EXPECT_EQ(decoder.failedTiles(), 0);
    EXPECT_GT(psnr(main.data(), w * 4, decoded.data(), w * 4, w, h), 35.0);
    {
        std::lock_guard<std::mutex> lock(rig.pair.helperEvents.mutex);
        bool described = false;
        for (const auto& m : rig.pair.helperEvents.video)
            if (auto i = readSurfaceInfo(m.data(), m.size()))
                described = described || (i->surface == 3 && i->title == "Effect 3" &&
                                          i->flags == (SurfaceInfo::titled | SurfaceInfo::mayMove));
        EXPECT_TRUE(described);
    }

    // Only the descriptions again, without pixels: taken, and no new frame number.
    auto describedOnly =
        std::vector<SurfacePicture>{surface(0, main, w, h), surface(3, effect, 200, 150, true)};
    for (auto& s : describedOnly)
        s.pixels = nullptr;
    ASSERT_TRUE(rig.submit(describedOnly));
    EXPECT_EQ(rig.sender.framesNumbered(), 1u);
    // The same pixels again: compared, found unchanged, and nothing goes out.
    rig.sender.onAck(1);
    ASSERT_TRUE(rig.submit({surface(0, main, w, h), surface(3, effect, 200, 150, true)}));
    ASSERT_TRUE(rig.waitIdle());
    EXPECT_EQ(rig.sender.framesInFlight(), 0u);

    // One meter moves and the effect window closes: a few tiles of 0 and one removal of 3.
    main = renderConsole(w, h, 0.4);
    const size_t before = rig.chunks().size();
    ASSERT_TRUE(rig.submit({surface(0, main, w, h)}));
    ASSERT_TRUE(rig.waitIdle());
    ASSERT_TRUE(rig.waitChunkCount(before + 2));
    const auto all = rig.chunks();
    bool removed = false;
    int changedTiles = 0;
    for (size_t i = before; i < all.size(); ++i)
    {
        EXPECT_EQ(all[i].frame, 3u);
        removed = removed || (all[i].surface == 3 && all[i].width == 0 && all[i].height == 0);
        if (all[i].surface == 0)
            changedTiles += int(all[i].tiles.size());
    }
    EXPECT_TRUE(removed);
    EXPECT_GT(changedTiles, 0);
    EXPECT_LT(changedTiles, 24) << "only the tiles the meters and knob touched";
}

TEST(HelpSender, OnlyTheFirstEightSurfacesOfAFrameAreSent)
{
    SenderRig rig;
    const auto pixels = renderConsole(64, 64, 0);
    std::vector<SurfacePicture> nine;
    for (uint8_t id = 0; id < 9; ++id)
        nine.push_back(surface(id, pixels, 64, 64));
    ASSERT_TRUE(rig.submit(nine));
    ASSERT_TRUE(rig.waitIdle());
    ASSERT_TRUE(rig.waitChunkCount(8));
    std::set<int> ids;
    for (const auto& c : rig.chunks())
        ids.insert(c.surface);
    EXPECT_EQ(ids, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(HelpSender, AnAcknowledgementCoversEveryFrameUpToIt)
{
    SenderRig rig;
    for (int f = 0; f < 4; ++f)
    {
        const std::vector<uint8_t> pixels(64 * 64 * 4, uint8_t(40 * f + 20));
        ASSERT_TRUE(rig.submit({surface(0, pixels, 64, 64)}));
        ASSERT_TRUE(rig.waitIdle());
    }
    ASSERT_EQ(rig.sender.framesInFlight(), 4u);
    rig.sender.onAck(3);
    EXPECT_EQ(rig.sender.framesInFlight(), 1u);
    rig.sender.onAck(2);
    EXPECT_EQ(rig.sender.framesInFlight(), 1u);
    EXPECT_GT(rig.sender.pictureInfo().lineKbps, 0.0);
}

// Guards against an error of the JPEG path ending the encode thread, and with it every later picture.
TEST(HelpSender, AnEncoderErrorLosesOneFrameAndTheNextIsSentWhole)
{
    SenderRig rig;
    std::atomic<bool> fail{true};
    rig.sender.beforeEncode = [&](uint8_t)
    {
        if (fail.exchange(false))
            throw std::runtime_error("no memory for the tile");
    };
    const auto a = renderConsole(128, 64, 0), b = renderConsole(128, 64, 1);
    ASSERT_TRUE(rig.submit({surface(0, a, 128, 64)}));
    ASSERT_TRUE(rig.waitIdle());
    EXPECT_EQ(rig.sender.encodeFailures(), 1);
    ASSERT_TRUE(rig.submit({surface(0, b, 128, 64)}));
    ASSERT_TRUE(rig.waitIdle());
    ASSERT_TRUE(rig.waitVideo(
        [&](const std::vector<Bytes>& v)
        {
            for (const auto& m : v)
                if (auto c = readFrameChunk(m.data(), m.size()); c && c->frame == 2 && c->tileTotal == 1)
                    return true;
            return false;
        }));
}

namespace
{

/** The steps of threads a test holds in a chosen order, each waited for with a generous limit. */
struct Steps
{
    std::mutex mutex;
    std::condition_variable changed;
    bool letGo = false, encoding = false, waited = false, resetReturned = false, encodingAtReturn = false;

    /** Marks the step; true when it had been reached before. */
    bool reach(bool Steps::*step)
    {
        bool before = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            before = std::exchange(this->*step, true);
        }
        changed.notify_all();
        return before;
    }
    template <typename Pred> bool waitFor(Pred pred)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), pred);
    }
};

} // namespace

// A help session that lost its connection crashed under load: the reset waited for the encoder before it
// took the frame lock, so a frame taken while the peer was let go of was handed over after that wait, and
// the reset forgot the surface the encoder was reading. The hooks hold each thread at its step of that
// order: the frame is past its peer check, the reset has let go of the peer, then the frame goes over.
TEST(HelpSender, AFrameTakenAsTheResetBeginsIsEncodedBeforeItsSurfacesAreForgotten)
{
    static std::atomic<bool> armed{false};
    static std::function<void()> whenArmed;
    Sender::Options options;
    // The first clock reading of a frame, inside the frame lock once the peer was found there.
    options.clock = []
    {
        if (armed.exchange(false) && whenArmed)
            whenArmed();
        return nowMillis();
    };
    Steps steps;
    std::thread resetter;
    SenderRig rig(options);
    rig.sender.peerLetGo = [&]
    {
        if (!steps.reach(&Steps::letGo))
            steps.waitFor([&] { return steps.encoding; });
    };
    rig.sender.beforeEncode = [&](uint8_t)
    {
        if (!steps.reach(&Steps::encoding))
            steps.waitFor([&] { return steps.waited || steps.resetReturned; });
    };
    rig.sender.waitingForEncoder = [&] { steps.reach(&Steps::waited); };
    whenArmed = [&]
    {
        resetter = std::thread(
            [&]
            {
                rig.sender.reset();
                const bool stillEncoding = rig.sender.encoding();
                {
                    std::lock_guard<std::mutex> lock(steps.mutex);
                    steps.encodingAtReturn = stillEncoding;
                }
                steps.reach(&Steps::resetReturned);
            });
        steps.waitFor([&] { return steps.letGo; });
    };
    armed = true;
    const auto pixels = renderConsole(64, 64, 0);
    const bool taken = rig.sender.submitFrame({surface(0, pixels, 64, 64)}, 100);
    if (resetter.joinable())
        resetter.join();
    whenArmed = nullptr;
    ASSERT_TRUE(taken);
    EXPECT_TRUE(steps.encoding);
    EXPECT_TRUE(steps.resetReturned);
    EXPECT_FALSE(steps.encodingAtReturn) << "the reset forgot the surfaces of a frame still being encoded";
    EXPECT_TRUE(rig.waitIdle());
}

TEST(HelpSender, APausedHelpersInputIsDroppedWhilePingsAndModesAreStillAnswered)
{
    SenderRig rig;
    int inputs = 0, commands = 0;
    rig.sender.inputQueued = [&] { ++inputs; };
    rig.sender.windowCommandQueued = [&] { ++commands; };
    rig.sender.paused.store(true);
    const auto feed = [&](const Bytes& b) { rig.sender.onMessage(b.data(), b.size()); };
    InputEvent click;
    click.kind = InputEvent::buttonDown;
    feed(write(click));
    feed(write(Ping{1234}));
    feed(write(PictureModeRequest{2, true}));
    InputEvent out;
    EXPECT_FALSE(rig.sender.nextInput(out));
    EXPECT_EQ(inputs, 0);
    auto& h = rig.pair.helperEvents;
    ASSERT_TRUE(h.waitFor(
        [&]
        {
            for (const auto& m : h.input)
                if (auto p = readPong(m.data(), m.size()); p && p->pingTime == 1234)
                    return true;
            return false;
        }));
    ASSERT_TRUE(rig.waitVideo(
        [&](const std::vector<Bytes>& v)
        {
            for (const auto& m : v)
                if (auto s = readPictureState(m.data(), m.size()); s && s->mode == 2 && s->rung == 4)
                    return true;
            return false;
        }));

    rig.sender.paused.store(false);
    WindowCommand move;
    move.kind = WindowCommand::move;
    feed(write(move));
    feed(write(move));
    EXPECT_EQ(commands, 1) << "raised when the queue was empty only";
    WindowCommand taken;
    EXPECT_TRUE(rig.sender.nextWindowCommand(taken));
    EXPECT_TRUE(rig.sender.nextWindowCommand(taken));
    EXPECT_FALSE(rig.sender.nextWindowCommand(taken));
    feed(write(move));
    EXPECT_EQ(commands, 2);

    for (uint32_t i = 1; i <= 513; ++i)
    {
        click.sequence = i;
        feed(write(click));
    }
    EXPECT_EQ(inputs, 1);
    ASSERT_TRUE(rig.sender.nextInput(out));
    EXPECT_EQ(out.sequence, 2u) << "the 513th pushed out the first";
}

TEST(HelpSender, ThePointerGoesOutAtMostEvery32MsAndOnceWhenItLeaves)
{
    // The sender's clock is the test's: a loaded machine's pause between two moves must not decide
    // whether they fall within one pacing step.
    static std::atomic<int64_t> clockMs{1000000};
    Sender::Options options;
    options.clock = [] { return clockMs.load(); };
    SenderRig rig(options);
    auto& h = rig.pair.helperEvents;
    const auto updates = [&]
    {
        std::vector<PointerUpdate> out;
        for (const auto& m : h.input)
            if (auto p = readPointerUpdate(m.data(), m.size()))
                out.push_back(*p);
        return out;
    };
    const auto send = [&] { rig.sender.sendPointer(); };
    rig.sender.setPointer(0.25f, 0.5f, true);
    ASSERT_TRUE(h.waitFor([&] { return updates().size() == 1; }));
    clockMs += 20;
    rig.sender.setPointer(0.3f, 0.5f, true);
    rig.sender.setPointer(0.35f, 0.5f, true); // within 32 ms of the first: kept dirty
    clockMs += 20;
    ASSERT_TRUE(rig.pollUntil(send, [&] { return updates().size() == 2; }));
    {
        std::lock_guard<std::mutex> lock(h.mutex);
        EXPECT_FLOAT_EQ(updates()[1].x, 0.35f);
        EXPECT_EQ(updates().size(), 2u) << "the middle position was never sent";
    }
    clockMs += 40;
    rig.sender.setPointer(0.9f, 0.9f, false);
    ASSERT_TRUE(rig.pollUntil(send, [&] { return updates().size() == 3; }));
    {
        std::lock_guard<std::mutex> lock(h.mutex);
        const auto u = updates()[2];
        EXPECT_FALSE(u.inside);
        EXPECT_EQ(u.x, -1.0f);
    }
    const auto t0 = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(100))
    {
        clockMs += 40;
        rig.sender.setPointer(0.1f, 0.1f, false);
        rig.sender.sendPointer();
    }
    std::lock_guard<std::mutex> lock(h.mutex);
    EXPECT_EQ(updates().size(), 3u) << "moves outside the window send nothing";
}
