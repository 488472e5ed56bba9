/*
 * Runs the lyrics engine against real files, a loopback HTTP server and synthesised speech, and
 * checks what it stores, downloads and reports. The cache and split tests call the engine directly
 * and read the result at once. The download tests share a fixture that serves a made-up model, and
 * call downloadModel in the test's own thread. The last two tests hand jobs to the engine's worker
 * thread, so they poll its state with waitFor and accept more than one state where the thread may
 * already have moved on. A job is found again by its key, which is also its name in the cache's
 * index.
 */
#include "karaoke/LyricsEngine.h"
#include "support/ClosedPort.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempHome.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Polls every 20 ms until the condition holds or limitMs has passed. The condition is tested
// before the clock, so it runs at least once and may carry side effects, such as noting a state
// that exists only for a while.
bool waitFor(const std::function<bool()>& condition, int limitMs)
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > until)
            return false;
        juce::Thread::sleep(20);
    }
    return true;
}

// A song file: spoken phrases (flite) at their times over a quiet chord, 44.1 kHz stereo WAV.
bool writeSong(const juce::File& file, double seconds,
               const std::vector<std::pair<juce::String, double>>& phrases)
{
    constexpr double rate = 44100.0;
    juce::AudioBuffer<float> song(2, (int) (seconds * rate));
    for (int i = 0; i < song.getNumSamples(); ++i)
    {
        const double t = i / rate;
        // The two sines together peak at no more than 0.008, far below the voice, which is mixed
        // in at a gain of 0.7.
        const float chord = (float) (0.004 * (std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 329.6 * t)));
        song.setSample(0, i, chord);
        song.setSample(1, i, chord);
    }
    for (const auto& [text, at] : phrases)
    {
        // Naming the file after the text's hash gives different phrases different files beside the
        // song. It is deleted once its samples are mixed in.
        const auto wav = file.getSiblingFile(juce::String(text.hashCode64()) + ".wav");
        juce::ChildProcess flite;
        if (!flite.start(
                juce::StringArray{"flite", "-voice", "slt", "-t", text, "-o", wav.getFullPathName()}) ||
            !flite.waitForProcessToFinish(60000))
            return false;
        juce::WavAudioFormat format;
        // The reader takes over the released stream, and the true flag has the stream deleted if
        // the format cannot open it.
        std::unique_ptr<juce::AudioFormatReader> reader(
            format.createReaderFor(wav.createInputStream().release(), true));
        if (reader == nullptr)
            return false;
        juce::AudioBuffer<float> voice(1, (int) reader->lengthInSamples);
        reader->read(&voice, 0, voice.getNumSamples(), 0, true, false);
        // The voice is resampled to the song's rate. One second at 16 kHz, 16000 samples, becomes
        // 16000 * 44100 / 16000 = 44100, and the interpolator then steps 16000 / 44100, about 0.36
        // input samples, for each output sample.
        std::vector<float> up((size_t) (voice.getNumSamples() * rate / reader->sampleRate));
        juce::LagrangeInterpolator interpolator;
        interpolator.process(reader->sampleRate / rate, voice.getReadPointer(0), up.data(), (int) up.size(),
                             voice.getNumSamples(), 0);
        const int start = (int) (at * rate);
        // A phrase that runs past the end of the song is cut off there. Samples are added rather
        // than set, so the chord goes on under the voice.
        for (size_t i = 0; i < up.size() && start + (int) i < song.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
                song.addSample(c, start + (int) i, 0.7f * up[i]);
        wav.deleteFile();
    }
    juce::WavAudioFormat wav;
    // A JUCE output stream on an existing file writes after the old content, so the old file has
    // to go first.
    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(file.createOutputStream().release(), rate, 2, 16, {}, 0));
    // The writer is destroyed on return, which completes the WAV header and closes the file before
    // the caller hands the song to an engine.
    return writer != nullptr && writer->writeFromAudioSampleBuffer(song, 0, song.getNumSamples());
}

// The key is the file name inside the library, the same text that index.json uses to name a song.
Karaoke::Engine::Job jobFor(const juce::File& library, const juce::String& key, const juce::String& title)
{
    return {key, library.getChildFile(key).getFullPathName(), title};
}
} // namespace

TEST(LyricsEngineCache, ReadsTheIndexAndLanguagesAndRefusesNamesOutsideTheLyricsFolder)
{
    TempHome home;
    const auto library = home.file("Library");
    writeFile(library.getChildFile("Lyrics/index.json"),
              R"({"a.mp3": "A.lrc", "evil.mp3": "../outside.lrc", "gone.mp3": "Gone.lrc"})");
    writeFile(library.getChildFile("Lyrics/languages.json"), R"({"a.mp3": "id", "__default__": "en"})");
    writeFile(library.getChildFile("Lyrics/A.lrc"), "[00:01.00]la\n");
    // This file does exist, so the missing result for evil.mp3 comes from its place outside the
    // Lyrics folder. For gone.mp3 it is the other way round: the name is acceptable but there is
    // no such file.
    writeFile(library.getChildFile("outside.lrc"), "[00:01.00]not ours\n");

    Karaoke::Engine engine;
    engine.setLibraryFolder(library);
    EXPECT_EQ(engine.lyricsFileFor("a.mp3"), library.getChildFile("Lyrics/A.lrc").getFullPathName());
    EXPECT_EQ(engine.lyricsFileFor("evil.mp3"), "");
    EXPECT_EQ(engine.lyricsFileFor("gone.mp3"), "");
    EXPECT_EQ(engine.songLanguage("a.mp3"), "id");
    EXPECT_EQ(engine.defaultLanguage(), "en");
    // A name the index holds is kept for the song; one that leaves the folder is chosen anew.
    EXPECT_EQ(engine.cacheFileNameFor(jobFor(library, "a.mp3", "Other Title")), "A.lrc");
    EXPECT_EQ(engine.cacheFileNameFor(jobFor(library, "evil.mp3", "Evil")), "Evil.lrc");
    // The title would give A.lrc, but the index already holds that name for a.mp3, so the second
    // song gets a number instead of overwriting the first one's lyrics.
    EXPECT_EQ(engine.cacheFileNameFor(jobFor(library, "b.mp3", "A")), "A (2).lrc");

    engine.setSongLanguage("a.mp3", "");
    engine.setDefaultLanguage("");
    // Parsing the file again, rather than asking the engine, shows that both setters have written
    // to disk by the time they return.
    const auto stored = juce::JSON::parse(library.getChildFile("Lyrics/languages.json").loadFileAsString());
    EXPECT_FALSE(stored.hasProperty("a.mp3"));
    EXPECT_EQ(stored["__default__"].toString(), "auto");

    // A folder without a cache empties the index.
    engine.setLibraryFolder(home.file("Elsewhere"));
    EXPECT_EQ(engine.lyricsFileFor("a.mp3"), "");
    EXPECT_EQ(engine.defaultLanguage(), "auto");
}

TEST(LyricsEngineCache, FileNamesComeFromTitlesAndLanguagesHaveNames)
{
    const juce::String longTitle = juce::String::repeatedString("x", 200);
    // Characters such as slash, colon, question mark and angle brackets are dropped, and outer
    // blanks are trimmed. A title with nothing left falls back to a fixed name. The limit of 120
    // characters applies before the extension, so the longest name here has 124.
    struct Case
    {
        juce::String title, name;
    } cases[] = {{"AC/DC: Back in Black", "ACDC Back in Black.lrc"},
                 {"   ", "Lyrics.lrc"},
                 {" What? <Live> ", "What Live.lrc"},
                 {longTitle, longTitle.substring(0, 120) + ".lrc"}};
    for (const auto& c : cases)
        EXPECT_EQ(Karaoke::lrcFileNameFor(c.title), c.name) << c.title;
    EXPECT_EQ(Karaoke::languageCodes().size(), 20);
    EXPECT_EQ(Karaoke::languageCodes()[0], "auto");
    EXPECT_EQ(Karaoke::languageName("auto"), "Auto (detect)");
    // An unknown code comes back as it is, so there is still something to show.
    EXPECT_EQ(Karaoke::languageName("xx"), "xx");
}

TEST(LyricsEngineSplit, LongSongsAreCutAtTheQuietestTenthBetween24And36Seconds)
{
    // At 16 kHz, 480000 samples are 30 s. Audio that short is not cut, which is reported as a
    // split at its full length.
    EXPECT_EQ(Karaoke::Engine::findSplitPoint(std::vector<float>(480000, 0.5f)), 480000);
    // 41 s of noise, silent from 30 s on: the cut is the middle of the first silent window.
    std::vector<float> audio(656000);
    // The fixed seed gives the same noise in every run.
    juce::Random random(3);
    for (size_t i = 0; i < 480000; ++i)
        audio[i] = random.nextFloat() - 0.5f;
    // A window is a tenth of a second, 1600 samples. The first silent one covers 480000 to 481599,
    // so its middle is 480800. The later silent windows are just as quiet, so this also pins that
    // the earliest wins a tie.
    EXPECT_EQ(Karaoke::Engine::findSplitPoint(audio), 480000 + 800);
    // With sound everywhere but one quieter stretch at 27 s, the cut falls inside it.
    std::fill(audio.begin(), audio.end(), 0.3f);
    // The quiet stretch is 4000 samples long, more than two windows, so a whole window fits inside
    // it wherever the window grid happens to fall.
    std::fill(audio.begin() + 432000, audio.begin() + 436000, 0.01f);
    const int split = Karaoke::Engine::findSplitPoint(audio);
    EXPECT_GE(split, 432000);
    EXPECT_LE(split, 436000);
}

// Serves a model of 300000 patterned bytes in place of a real one. The source carries the size and
// SHA-256 of exactly these bytes, so a test decides the outcome by what it lets the server answer.
class LyricsEngineDownload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model = std::string(300000, '\0');
        for (size_t i = 0; i < model.size(); ++i)
            model[i] = (char) (i * 7 % 251);
        juce::MemoryBlock bytes(model.data(), model.size());
        source = {server.base() + "/models/", (juce::int64) model.size(),
                  juce::SHA256(bytes).toHexString().toLowerCase()};
    }

    // The tests look at this path after a download to see that neither a refusal nor a success
    // leaves a partial file in the models folder.
    juce::File partial() const { return Karaoke::Engine::modelsFolder().getChildFile("ggml-base.bin.part"); }

    TempHome home;
    LoopbackHttpServer server;
    std::string model;
    /** The test's model on its server. */
    Karaoke::Engine::ModelSource source;
};

TEST_F(LyricsEngineDownload, AModelOfTheRightSizeAndDigestIsKeptAndEveryOtherAnswerIsRefused)
{
    // The bodies are chosen so that one check at a time refuses them. The first two have the wrong
    // length, while the third has the right length and can be caught by its digest alone.
    struct Case
    {
        const char* what;
        int status;
        std::string body;
        const char* message;
    } cases[] = {
        {"truncated", 200, model.substr(0, 1000), "The speech model download was not complete."},
        {"too long", 200, model + "extra", "The speech model download was not complete."},
        {"other bytes", 200, std::string(model.size(), 'x'), "The speech model failed its check (SHA-256)."},
        {"error page", 404, "not found", "The speech model could not be downloaded (no connection?)."}};
    // One engine and one song key serve all the cases, so a failed attempt must not keep the next
    // one from running.
    Karaoke::Engine engine;
    engine.modelSource() = source;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        server.set("/models/ggml-base.bin", {c.status, c.body});
        EXPECT_EQ(engine.downloadModel({"song", "song.mp3", "Song"}), "");
        EXPECT_EQ(engine.jobState("song"), Karaoke::Engine::failed);
        EXPECT_EQ(engine.jobMessage("song"), c.message);
        EXPECT_FALSE(partial().exists());
        EXPECT_FALSE(Karaoke::Engine::modelsFolder().getChildFile("ggml-base.bin").exists());
    }

    // The same engine has just failed four times for this song. A good answer still has to succeed
    // and replace the old failure message.
    server.set("/models/ggml-base.bin", {200, model});
    const auto path = engine.downloadModel({"song", "song.mp3", "Song"});
    ASSERT_NE(path, "");
    EXPECT_EQ(juce::File(path).getSize(), (juce::int64) model.size());
    EXPECT_EQ(engine.jobMessage("song"), "Downloading the speech model 100 %");
    EXPECT_FALSE(partial().exists());
}

// Each session's engine downloads from the host it was given, whatever another one was pointed at.
TEST_F(LyricsEngineDownload, EachEngineDownloadsFromItsOwnHost)
{
    LoopbackHttpServer other;
    other.set("/models/ggml-base.bin", {404, "not found"});
    server.set("/models/ggml-base.bin", {200, model});
    Karaoke::Engine first, second, plain;
    first.modelSource() = source;
    second.modelSource() = source;
    // Size and digest stay the same, so the two engines differ in the host alone.
    second.modelSource().baseAddress = other.base() + "/models/";

    EXPECT_EQ(second.downloadModel({"song", "song.mp3", "Song"}), "");
    EXPECT_EQ(second.jobMessage("song"), "The speech model could not be downloaded (no connection?).");
    EXPECT_NE(first.downloadModel({"song", "song.mp3", "Song"}), "");
    // One request at each server shows that the refused engine neither tried again nor turned to
    // the other host.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(other.requests().size(), 1u);

    // An engine nobody pointed anywhere knows no file of the public host and fetches nothing.
    EXPECT_EQ(plain.downloadModel({"song", "song.mp3", "Song"}), "");
    EXPECT_EQ(plain.jobMessage("song"), "No speech model is installed, and none is set up for download.");
    EXPECT_EQ(plain.modelSource().baseAddress, Karaoke::Engine::publicModels().baseAddress);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(other.requests().size(), 1u);
}

// Guards against every queued song failing for good while the computer is offline.
TEST_F(LyricsEngineDownload, WithoutAConnectionTheSongWaitsForTheModel)
{
    Karaoke::Engine engine;
    engine.modelSource() = source;
    const ClosedPort closed;
    engine.modelSource().baseAddress = "http://127.0.0.1:" + juce::String(closed.port) + "/";
    EXPECT_EQ(engine.downloadModel({"song", "song.mp3", "Song"}), "");
    // A 404 gives the same message but ends in failed. Here no server answers at all, and the song
    // has to stay waiting.
    EXPECT_EQ(engine.jobState("song"), Karaoke::Engine::waiting);
    EXPECT_EQ(engine.jobMessage("song"), "The speech model could not be downloaded (no connection?).");
    EXPECT_FALSE(partial().exists());
}

TEST(LyricsEngine, MakesTheLyricsOfAQueuedSongAndStoresThemInTheCache)
{
    TempHome home;
    const auto library = home.file("Library");
    ASSERT_TRUE(library.createDirectory());
    // The phrases lie on both sides of the 24 to 36 s range in which a long song may be cut, so
    // both parts hold speech.
    ASSERT_TRUE(writeSong(library.getChildFile("Long Song.wav"), 45.0,
                          {{"hello world this is a test of the lyrics engine", 3.0},
                           {"music makes the people come together", 38.0}}));

    Karaoke::Engine engine;
    engine.setLibraryFolder(library);
    const auto job = jobFor(library, "Long Song.wav", "Long Song");
    engine.setQueue({job});
    // The engine's thread may have taken the song up already.
    const int queued = engine.jobState(job.key);
    EXPECT_TRUE(queued == Karaoke::Engine::waiting || queued == Karaoke::Engine::making) << queued;

    // A song over 40 s is made in two passes: partial lyrics first, at 0.3.
    bool sawPartial = false;
    // The condition also watches for the partial file, which is there only until the complete one
    // replaces it. It ends on failed as well, so that a failure shows its message below instead of
    // using up the three minutes.
    ASSERT_TRUE(waitFor(
        [&]
        {
            const auto file = engine.lyricsFileFor(job.key);
            if (file.isNotEmpty() && !Karaoke::readLrc(Karaoke::readTextFile(file)).complete)
                sawPartial = true;
            return engine.jobState(job.key) == Karaoke::Engine::done ||
                   engine.jobState(job.key) == Karaoke::Engine::failed;
        },
        180000));
    ASSERT_EQ(engine.jobState(job.key), Karaoke::Engine::done) << engine.jobMessage(job.key);
    EXPECT_FLOAT_EQ(engine.jobProgress(job.key), 1.0f);
    EXPECT_TRUE(sawPartial);

    const auto file = engine.lyricsFileFor(job.key);
    EXPECT_EQ(juce::File(file).getFileName(), "Long Song.lrc");
    const auto lyrics = Karaoke::readLrc(Karaoke::readTextFile(juce::File(file)));
    EXPECT_TRUE(lyrics.complete);
    EXPECT_EQ(lyrics.title, "Long Song");
    ASSERT_GE(lyrics.lines.size(), 2u);
    EXPECT_NEAR(lyrics.lines.front().start, 3.0, 1.0);
    // A time counted from the cut instead of the song's start would be 14 s at most (38 - 24),
    // well outside the tolerance.
    EXPECT_NEAR(lyrics.lines.back().start, 38.0, 1.0);
    const auto index = juce::JSON::parse(library.getChildFile("Lyrics/index.json").loadFileAsString());
    EXPECT_EQ(index["Long Song.wav"].toString(), "Long Song.lrc");

    // Queued again, the complete file makes it done at once; a song that cannot be read fails.
    Karaoke::Engine again;
    again.setLibraryFolder(library);
    writeFile(library.getChildFile("broken.wav"), "no sound");
    again.setQueue({job, jobFor(library, "broken.wav", "Broken")});
    EXPECT_EQ(again.jobState(job.key), Karaoke::Engine::done);
    ASSERT_TRUE(waitFor([&] { return again.jobState("broken.wav") == Karaoke::Engine::failed; }, 30000));
    EXPECT_EQ(again.jobMessage("broken.wav"), "The song could not be read.");
    again.stop();
    engine.stop();
}

TEST(LyricsEngine, ASongLeavingThePlaylistStopsItsPassAndSwitchingOffClearsTheWaiting)
{
    TempHome home;
    const auto library = home.file("Library");
    ASSERT_TRUE(library.createDirectory());
    // Two minutes of audio keep a pass busy long enough to be interrupted.
    ASSERT_TRUE(
        writeSong(library.getChildFile("a.wav"), 120.0, {{"singing songs about the summer night", 2.0}}));
    ASSERT_TRUE(library.getChildFile("a.wav").copyFileTo(library.getChildFile("b.wav")));

    Karaoke::Engine engine;
    engine.setLibraryFolder(library);
    const auto a = jobFor(library, "a.wav", "A"), b = jobFor(library, "b.wav", "B");
    engine.setQueue({a, b});
    // The first song has to be in the making before it leaves the queue, or there would be no pass
    // to stop.
    ASSERT_TRUE(waitFor([&] { return engine.jobState("a.wav") == Karaoke::Engine::making; }, 30000));
    engine.setQueue({b});
    // A stopped pass puts the song back to waiting, not to failed, since nothing was wrong with
    // the song.
    ASSERT_TRUE(waitFor([&] { return engine.jobState("a.wav") == Karaoke::Engine::waiting; }, 30000));
    EXPECT_TRUE(engine.jobMessage("a.wav") == "The speech engine stopped." ||
                engine.jobMessage("a.wav").isEmpty());
    ASSERT_TRUE(waitFor([&] { return engine.jobState("b.wav") == Karaoke::Engine::making; }, 30000));

    engine.setEnabled(false);
    // Waiting for any state other than making lets the next line report which state it actually
    // became.
    ASSERT_TRUE(waitFor([&] { return engine.jobState("b.wav") != Karaoke::Engine::making; }, 30000));
    EXPECT_EQ(engine.jobState("b.wav"), Karaoke::Engine::none);
    // Switched on again, the song is queued; the thread may already have taken it up.
    engine.setEnabled(true);
    const auto again = engine.jobState("b.wav");
    EXPECT_TRUE(again == Karaoke::Engine::waiting || again == Karaoke::Engine::making) << again;
    engine.stop();
}
