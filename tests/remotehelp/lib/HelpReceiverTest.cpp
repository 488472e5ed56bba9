#include "TestPictures.h"
#include "remotehelp/lib/FrameEncoder.h"
#include "remotehelp/lib/HelpReceiver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <limits>
#include <mutex>
#include <thread>

using namespace norvex::veyra::help;

namespace
{

/** What the receiver sent towards the customer, with a wait for a kind of message. */
struct Outbox
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Bytes> sent;
    bool accept = true;

    void attach(Receiver& r)
    {
        r.setSend(
            [this](const Bytes& b)
            {
                std::lock_guard<std::mutex> lock(mutex);
                sent.push_back(b);
                changed.notify_all();
                return accept;
            });
    }
    std::vector<uint32_t> acks()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<uint32_t> out;
        for (const auto& b : sent)
            if (auto a = readFrameAck(b.data(), b.size()))
                out.push_back(a->frame);
        return out;
    }
    bool waitForAck(uint32_t frame)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20),
                                [&]
                                {
                                    for (const auto& b : sent)
                                        if (auto a = readFrameAck(b.data(), b.size()); a && a->frame == frame)
                                            return true;
                                    return false;
                                });
    }
    std::vector<InputEvent> inputs()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<InputEvent> out;
        for (const auto& b : sent)
            if (auto e = readInputEvent(b.data(), b.size()))
                out.push_back(*e);
        return out;
    }
};

void deliver(Receiver& r, const Bytes& b)
{
    r.onVideoMessage(b.data(), b.size());
}

/** A surface's chunk without tiles: its place, size and a frame number. */
Bytes placed(uint8_t id, int x, int y, int w, int h, uint32_t frame, uint32_t inputApplied = 0)
{
    FrameChunk c;
    c.frame = frame;
    c.surface = id;
    c.x = int16_t(x);
    c.y = int16_t(y);
    c.width = uint16_t(w);
    c.height = uint16_t(h);
    c.inputApplied = inputApplied;
    return writeFrameChunks(c, {})[0];
}

Bytes described(uint8_t id, uint8_t flags)
{
    SurfaceInfo i;
    i.surface = id;
    i.flags = flags;
    i.title = "Mixer " + std::to_string(id);
    return write(i);
}

} // namespace

TEST(HelpReceiver, BoundsHoldEverySurfaceWithTheCaptionsOfTitledOnes)
{
    for (bool titled : {true, false})
    {
        Receiver r;
        if (titled)
        {
            deliver(r, described(1, SurfaceInfo::titled));
            deliver(r, described(2, SurfaceInfo::titled));
        }
        deliver(r, placed(1, 0, 40, 800, 600, 1));
        deliver(r, placed(2, 900, 30, 400, 300, 1));
        const auto p = r.lockPicture();
        r.releasePicture();
        ASSERT_EQ(p.entries.size(), 2u);
        EXPECT_EQ(p.left, 0);
        EXPECT_EQ(p.width, 1300);
        EXPECT_EQ(p.top, titled ? 2 : 30);
        EXPECT_EQ(p.height, titled ? 638 : 610);
    }
}

TEST(HelpReceiver, ARemovalOfAnUnknownSurfaceIsAcknowledgedAndSignalled)
{
    Receiver r;
    Outbox out;
    out.attach(r);
    int signals = 0;
    r.pictureReady = [&] { ++signals; };
    deliver(r, placed(5, 0, 0, 0, 0, 17));
    EXPECT_EQ(out.acks(), std::vector<uint32_t>{17});
    EXPECT_EQ(signals, 1);
    deliver(r, placed(5, 0, 0, 0, 0, 18));
    EXPECT_EQ(signals, 1) << "the application is told once per picture it takes";
    r.lockPicture();
    r.releasePicture();
    deliver(r, placed(5, 0, 0, 0, 0, 19));
    EXPECT_EQ(signals, 2);
}

TEST(HelpReceiver, ADescriptionAloneMakesNoShownSurface)
{
    Receiver r;
    deliver(r, described(3, SurfaceInfo::titled | SurfaceInfo::mayClose));
    Receiver::Description d;
    EXPECT_FALSE(r.surfaceInfo(3, d));
    EXPECT_TRUE(r.lockPicture().entries.empty());
    r.releasePicture();
    deliver(r, placed(3, 0, 0, 10, 10, 1));
    ASSERT_TRUE(r.surfaceInfo(3, d));
    EXPECT_TRUE(d.mayClose);
    EXPECT_EQ(d.title, "Mixer 3");
}

TEST(HelpReceiver, WindowCommandsNeedATitledSurfaceThatAllowsThemAndNeverTheMainWindow)
{
    Receiver r;
    Outbox out;
    out.attach(r);
    const uint8_t all = SurfaceInfo::titled | SurfaceInfo::mayClose | SurfaceInfo::mayMove;
    deliver(r, described(0, all));
    deliver(r, placed(0, 0, 0, 100, 100, 1));
    deliver(r, described(4, SurfaceInfo::titled | SurfaceInfo::mayMove));
    deliver(r, placed(4, 0, 0, 100, 100, 1));
    EXPECT_FALSE(r.closeWindow(0));
    EXPECT_FALSE(r.closeWindow(4));
    EXPECT_FALSE(r.closeWindow(9));
    EXPECT_TRUE(r.moveWindow(4, 50000, -10));
    std::lock_guard<std::mutex> lock(out.mutex);
    const auto c = readWindowCommand(out.sent.back().data(), out.sent.back().size());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->kind, WindowCommand::move);
    EXPECT_EQ(c->x, 30000);
    EXPECT_EQ(c->y, -10);
}

TEST(HelpReceiver, HeldInputUsesNoSequenceNumberAndARefusedSendUsesOne)
{
    Receiver r;
    Outbox out;
    out.attach(r);
    InputEvent click;
    click.kind = InputEvent::buttonDown;
    EXPECT_TRUE(r.sendInput(click));
    r.setHeld(true);
    EXPECT_FALSE(r.sendInput(click));
    r.setHeld(false);
    out.accept = false;
    EXPECT_FALSE(r.sendInput(click));
    out.accept = true;
    EXPECT_TRUE(r.sendInput(click));
    const auto sent = out.inputs();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].sequence, 1u);
    EXPECT_EQ(sent[1].sequence, 2u);
    EXPECT_EQ(sent[2].sequence, 3u);
}

TEST(HelpReceiver, AFrameCarryingAnAppliedInputGivesRoundTripsForEveryInputUpToIt)
{
    Receiver r;
    Outbox out;
    out.attach(r);
    InputEvent e;
    for (uint8_t kind :
         {InputEvent::buttonDown, InputEvent::mouseMove, InputEvent::buttonUp, InputEvent::key})
    {
        e.kind = kind;
        ASSERT_TRUE(r.sendInput(e)); // sequences 1 (click), 2 (move: not timed), 3 (click), 4 (key)
    }
    deliver(r, placed(0, 0, 0, 64, 64, 1, 3));
    r.lockPicture();
    r.releasePicture();
    const auto s = r.latencySummary();
    EXPECT_EQ(s.count, 2) << "inputs 1 and 3 are covered; 4 waits for a later frame";
    EXPECT_GE(s.mean, 0.0);
    deliver(r, placed(0, 0, 0, 64, 64, 2, 4));
    r.lockPicture();
    r.releasePicture();
    EXPECT_EQ(r.latencySummary().count, 3);
}

// Guards against a peer that names sizes beyond the customer's limits making the helper allocate them.
TEST(HelpReceiver, SizesBeyondTheSendersLimitsAreDroppedBeforeAnythingIsAllocated)
{
    Receiver r;
    Outbox out;
    out.attach(r);
    deliver(r, placed(1, 0, 0, 4097, 100, 1));
    deliver(r, placed(1, 0, 0, 100, 65535, 2));
    EXPECT_TRUE(out.acks().empty());
    EXPECT_TRUE(r.lockPicture().entries.empty());
    r.releasePicture();
    EXPECT_EQ(r.bytesReceived(), 0);
    for (int id = 0; id < 20; ++id)
        deliver(r, placed(uint8_t(id), 0, 0, 4096, 4096, uint32_t(10 + id)));
    const auto p = r.lockPicture();
    r.releasePicture();
    EXPECT_EQ(p.entries.size(), Receiver::maxPixelSurfaces);
    EXPECT_EQ(out.acks().size(), Receiver::maxPixelSurfaces);
}

// Guards against the application's picture lock making the peer's callback thread wait.
TEST(HelpReceiver, ChunksArriveWhileTheApplicationHoldsThePictureAndItsPixelsStayPut)
{
    Receiver r;
    Outbox out;
    out.attach(r);
    const int w = 256, h = 128;
    const auto first = helptest::renderConsole(w, h, 0.0), second = helptest::renderConsole(w, h, 1.0);
    FrameEncoder encoder(85, 1);
    FrameChunk base;
    base.width = w;
    base.height = h;
    const auto send = [&](const std::vector<uint8_t>& pixels, uint32_t frame)
    {
        base.frame = frame;
        for (const auto& m :
             writeFrameChunks(base, encoder.encode({pixels.data(), w, h, w * 4}, nullptr).tiles))
            deliver(r, m);
    };
    send(first, 1);
    const auto p = r.lockPicture();
    ASSERT_EQ(p.entries.size(), 1u);
    const std::vector<uint8_t> shown(p.entries[0].pixels, p.entries[0].pixels + w * h * 4);
    EXPECT_LT(helptest::meanAbsError(first.data(), w * 4, shown.data(), w * 4, w, h), 2.5);
    auto later = std::async(std::launch::async, [&] { send(second, 2); });
    if (!out.waitForAck(2))
    {
        r.releasePicture();
        later.get();
        FAIL() << "the callback thread waited for the application's picture";
    }
    later.get();
    EXPECT_EQ(std::memcmp(shown.data(), p.entries[0].pixels, shown.size()), 0);
    r.releasePicture();
    const auto q = r.lockPicture();
    EXPECT_LT(helptest::meanAbsError(second.data(), w * 4, q.entries[0].pixels, w * 4, w, h), 2.5);
    r.releasePicture();
}

TEST(HelpClockSamples, TheLeastDelayedAnswerGivesTheOffset)
{
    ClockSamples c;
    c.add(1000, 5000, 900);
    EXPECT_EQ(c.count, 0) << "an answer before its ping is ignored";
    c.add(1000, 6000, 1400); // rtt 400, offset 4800
    c.add(2000, 7000, 2000); // rtt 0, offset 5000
    c.add(3000, 8100, 3200); // rtt 200
    EXPECT_EQ(c.bestRtt(), 0);
    EXPECT_EQ(c.bestOffset(), 5000);
    EXPECT_EQ(c.lastRtt, 200);
    for (int i = 0; i < 17; ++i)
        c.add(10000 + i, 20000, 10100 + i);
    EXPECT_EQ(c.count, 16);
    EXPECT_EQ(c.bestRtt(), 100) << "the oldest slots were overwritten";
}

TEST(HelpClockSamples, AnswersWhoseRoundTripOrOffsetDoesNotFitAreIgnored)
{
    constexpr int64_t least = std::numeric_limits<int64_t>::min(), most = std::numeric_limits<int64_t>::max();
    const struct
    {
        int64_t ping, customer, now;
    } refused[] = {
        {least + 1000000, 0x10000000050ff, 5000000}, // a pong as one message of the other side carried it
        {least, 0, most},
        {0, least, 10},
        {-10, most, 0},
    };
    for (const auto& r : refused)
    {
        ClockSamples c;
        c.add(r.ping, r.customer, r.now);
        EXPECT_EQ(c.count, 0) << r.ping << " " << r.customer << " " << r.now;
    }
    ClockSamples c;
    c.add(-10, most - 6, 0);
    ASSERT_EQ(c.count, 1);
    EXPECT_EQ(c.bestOffset(), most - 1);
    EXPECT_EQ(c.bestRtt(), 10);
}

TEST(HelpReceiver, APongFromTheOtherSideWithAFarOffPingTimeIsNoClockSample)
{
    Receiver r;
    // The message as it came, framed by its two length bytes.
    const uint8_t framed[] = {0x11, 0x00, 0x51, 0x40, 0x42, 0x0f, 0x00, 0x00, 0x00, 0x00,
                              0x80, 0xff, 0x50, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00};
    ASSERT_TRUE(readPong(framed + 2, sizeof(framed) - 2).has_value());
    r.onControlMessage(framed + 2, sizeof(framed) - 2);
    EXPECT_EQ(r.latencySummary().pingMs, 0.0);
}

TEST(HelpLatencySeries, PercentilesPickTheRankOfTheFraction)
{
    std::vector<double> twenty, twentyOne;
    for (int i = 1; i <= 20; ++i)
        twenty.push_back(i);
    twentyOne = twenty;
    twentyOne.push_back(21);
    EXPECT_EQ(percentile(twenty, 0.95), 19);
    EXPECT_EQ(percentile(twentyOne, 0.95), 20);
    EXPECT_EQ(percentile({7}, 0.95), 7);
    EXPECT_EQ(percentile({}, 0.5), 0);
}

TEST(HelpReceiver, WithoutClockSamplesOnlyTheCustomersOwnFiguresAreCounted)
{
    Receiver r;
    FrameChunk c;
    c.frame = 1;
    c.width = 64;
    c.height = 64;
    c.paintMicros = 3000;
    c.encodeMicros = 5000;
    deliver(r, writeFrameChunks(c, {})[0]);
    r.lockPicture();
    r.releasePicture();
    const std::string text = r.statsText();
    EXPECT_NE(text.find("paint-to-image 3.00/3.00  encode 5.00/5.00  net+queue 0.00/0.00"), std::string::npos)
        << text;
    EXPECT_NE(text.find("fps   1"), std::string::npos) << text;
}

// Guards the application's copy of the picture, which takes only the areas decoded since it was last
// brought up to date: after a whole first picture, changes taken one by one, changes of two pictures taken
// at once, a picture that changes every tile and a change of size, it holds every byte that the decoder
// gives the same tiles.
TEST(HelpReceiver, TheShownPictureHoldsEveryChangeSinceItWasLastTaken)
{
    Receiver r;
    Outbox out;
    out.attach(r);
    struct Step
    {
        int width, height;
        double t;
        bool take;
    };
    const Step steps[] = {{700, 400, 0.0, true},  {700, 400, 0.1, true}, {700, 400, 0.2, false},
                          {700, 400, 0.3, true},  {700, 400, 5.0, true}, {650, 390, 0.4, true},
                          {650, 390, 0.5, false}, {650, 390, 0.6, true}};
    FrameEncoder encoder(85, 1);
    std::vector<uint8_t> expected;
    TileDecoder reference;
    uint32_t frame = 0;
    for (const Step& step : steps)
    {
        auto pixels = helptest::renderConsole(step.width, step.height, step.t);
        // A pixel of its own in a corner that the meters do not reach, a different one each time.
        pixels[size_t(step.width) * 4 * size_t(step.height - 1) + (frame % 7) * 4] ^= 0x55;
        FrameChunk chunk;
        chunk.frame = ++frame;
        chunk.width = uint16_t(step.width);
        chunk.height = uint16_t(step.height);
        chunk.tiles = encoder.encode({pixels.data(), step.width, step.height, step.width * 4}, nullptr).tiles;
        chunk.tileTotal = uint16_t(chunk.tiles.size());
        expected.resize(pixels.size());
        reference.apply(chunk, 0, expected.data(), step.width * 4);
        FrameChunk header = chunk;
        header.tiles.clear();
        for (const auto& m : writeFrameChunks(header, chunk.tiles))
            deliver(r, m);
        if (!step.take)
            continue;
        const auto p = r.lockPicture();
        ASSERT_EQ(p.entries.size(), 1u);
        ASSERT_EQ(p.entries[0].width, step.width);
        ASSERT_EQ(p.entries[0].height, step.height);
        const std::vector<uint8_t> shown(p.entries[0].pixels, p.entries[0].pixels + expected.size());
        r.releasePicture();
        const auto differ = std::mismatch(shown.begin(), shown.end(), expected.begin());
        const auto at = size_t(differ.first - shown.begin());
        EXPECT_EQ(at, shown.size()) << "frame " << frame << ": first difference at pixel "
                                    << at % size_t(step.width * 4) / 4 << ", " << at / size_t(step.width * 4);
    }
    EXPECT_EQ(r.decodeErrors(), 0);
}
