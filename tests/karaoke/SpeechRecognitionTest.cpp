/*
 * Runs the real speech recogniser on a song made on the spot and checks that the words come back
 * at about the right times. spoken() has the flite program say a phrase, song() mixes the phrases
 * over a chord and notes when each is first heard, and linesOf() turns the recogniser's segments
 * into lyric lines. wordsInOrder() then scores them against the phrases. The tests need flite and
 * an installed English model. The second test covers stopping a run and asking for a language or a
 * model that is not there.
 */
#include "karaoke/LyricTokens.h"
#include "karaoke/SpeechAudio.h"
#include "platform/SpeechRecogniser.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A phrase spoken by the desktop's speech synthesiser, as 16 kHz mono samples.
std::vector<float> spoken(const juce::File& folder, const juce::String& text)
{
    // Named after the text, so different phrases get files of their own in the shared folder.
    const auto wav = folder.getChildFile(juce::String(text.hashCode64()) + ".wav");
    juce::ChildProcess flite;
    // An empty result stands for any failure: flite missing, slower than a minute or ending with
    // an error. song() passes the failure on.
    if (!flite.start(juce::StringArray{"flite", "-voice", "slt", "-t", text, "-o", wav.getFullPathName()}) ||
        !flite.waitForProcessToFinish(60000) || flite.getExitCode() != 0)
        return {};
    juce::WavAudioFormat format;
    // The reader takes over the released stream, and the true has it deleted if no reader can be
    // made.
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(wav.createInputStream().release(), true));
    // The samples are used as 16 kHz without conversion, so a file at another rate is refused, not
    // played at the wrong speed.
    if (reader == nullptr || reader->sampleRate != 16000.0)
        return {};
    juce::AudioBuffer<float> buffer(1, (int) reader->lengthInSamples);
    reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, false);
    return {buffer.getReadPointer(0), buffer.getReadPointer(0) + buffer.getNumSamples()};
}

// Seconds from the start of the phrase's samples to its first sound.
double onsetOf(const std::vector<float>& phrase)
{
    // Speech may begin with a little silence, so the first sample above 0.02 counts as the start:
    // sample 3200 gives 0.2 s. A phrase that never gets that loud gives 0.
    for (size_t i = 0; i < phrase.size(); ++i)
        if (std::abs(phrase[i]) > 0.02f)
            return (double) i / 16000.0;
    return 0.0;
}

struct Placed
{
    juce::String text;
    // Seconds into the song where the phrase's first sample goes, which can be earlier than its
    // first sound.
    double at;
};

// A song at 44.1 kHz stereo: a quiet chord (about -40 dB) under the phrases, each starting at its time.
juce::AudioBuffer<float> song(const juce::File& folder, const std::vector<Placed>& phrases, double seconds,
                              std::vector<double>& onsets)
{
    constexpr double rate = 44100.0;
    juce::AudioBuffer<float> out(2, (int) (seconds * rate));
    for (int i = 0; i < out.getNumSamples(); ++i)
    {
        const double t = i / rate;
        const float chord = (float) (0.004 * (std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 277.2 * t) +
                                              std::sin(2 * M_PI * 329.6 * t)));
        out.setSample(0, i, chord);
        out.setSample(1, i, chord);
    }
    for (const auto& p : phrases)
    {
        const auto voice = spoken(folder, p.text);
        // Stops at the first phrase without speech. onsets is then shorter than phrases, which is
        // how the test notices.
        if (voice.empty())
            return {};
        onsets.push_back(p.at + onsetOf(voice));
        // One second of speech, 16000 samples, becomes 44100.
        std::vector<float> upsampled((size_t) (voice.size() * rate / 16000.0));
        juce::LagrangeInterpolator interpolator;
        // The ratio is input samples per output sample, about 0.363 here, so it is the inverse of
        // the growth in length. Passing the input's size keeps the interpolator from reading past
        // the end of the voice.
        interpolator.process(16000.0 / rate, voice.data(), upsampled.data(), (int) upsampled.size(),
                             (int) voice.size(), 0);
        const int start = (int) (p.at * rate);
        // A phrase that runs past the end of the song is cut there. addSample() adds to the chord
        // already in the buffer, where setSample() would replace it.
        for (size_t i = 0; i < upsampled.size() && start + (int) i < out.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
                out.addSample(c, start + (int) i, 0.7f * upsampled[i]);
    }
    return out;
}

// Drops what is not sung text at three levels: whole segments that are no lyrics, special tokens
// within a segment, and lines left without words. Callers can therefore rely on each line having
// at least one word.
std::vector<Karaoke::Line> linesOf(const SpeechRecogniser::Result& result)
{
    std::vector<Karaoke::Line> lines;
    for (const auto& segment : result.segments)
    {
        if (Karaoke::isNonLyricText(segment.text))
            continue;
        std::vector<Karaoke::Token> tokens;
        for (const auto& t : segment.tokens)
            if (!t.special)
                tokens.push_back({t.text, t.start, t.end});
        auto line = Karaoke::tokensToLine(tokens);
        if (!line.words.empty())
            lines.push_back(std::move(line));
    }
    return lines;
}

// How many of the expected words appear in the heard ones, in order.
size_t wordsInOrder(const juce::StringArray& expected, const std::vector<Karaoke::Word>& heard)
{
    // common[i][j] is the most words the first i expected and the first j heard have in common in
    // the same order. Row 0 and column 0 stay 0, which covers empty input. A match extends the
    // diagonal; otherwise the better neighbour is kept. "music makes the people" against "music
    // the purple people" gives 3, so an extra or a missing word costs only itself.
    std::vector<std::vector<size_t>> common(expected.size() + 1, std::vector<size_t>(heard.size() + 1, 0));
    for (int i = 1; i <= expected.size(); ++i)
        for (size_t j = 1; j <= heard.size(); ++j)
            common[(size_t) i][j] = expected[i - 1].equalsIgnoreCase(heard[j - 1].text)
                                        ? common[(size_t) i - 1][j - 1] + 1
                                        : std::max(common[(size_t) i - 1][j], common[(size_t) i][j - 1]);
    return common[(size_t) expected.size()][heard.size()];
}
} // namespace

TEST(SpeechRecognition, ASongOfSpokenLinesOverABackingTrackGivesItsWordsAtTheirTimes)
{
    // Used only for its unique path, at which a folder is then created for the phrases' files.
    juce::TemporaryFile folder;
    ASSERT_TRUE(folder.getFile().createDirectory());
    const std::vector<Placed> phrases = {{"hello world this is a test of the lyrics engine", 2.0},
                                         {"music makes the people come together", 9.0},
                                         {"singing songs about the summer night", 28.0}};
    std::vector<double> onsets;
    const auto audio = song(folder.getFile(), phrases, 34.0, onsets);
    ASSERT_EQ(onsets.size(), phrases.size()) << "flite made no speech";

    auto model = SpeechRecogniser::Model::open();
    ASSERT_NE(model, nullptr) << "the installed English speech model did not load";
    const auto prepared = Karaoke::prepareSpeechAudio(audio, 44100.0);
    std::vector<int> percents;
    SpeechRecogniser::Options options;
    options.progress = [&](int p) { percents.push_back(p); };
    const auto result = model->transcribe(prepared.data(), (int) prepared.size(), options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.language, "en");
    ASSERT_FALSE(percents.empty());
    // Equal percentages in a row are allowed, a step back is not, and the last report has to be
    // 100.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);

    const auto lines = linesOf(result);
    size_t spokenWords = 0, heardInOrder = 0;
    for (size_t p = 0; p < phrases.size(); ++p)
    {
        SCOPED_TRACE(phrases[p].text);
        std::vector<Karaoke::Word> heard;
        // Words belong to a phrase from one second before it is first heard until one second
        // before the next. The margin takes in words timed slightly early; the last phrase has no
        // end. Words from the long pause between 9 and 28 s therefore count as heard for the
        // second phrase.
        const double from = onsets[p] - 1.0, to = p + 1 < phrases.size() ? onsets[p + 1] - 1.0 : 1.0e9;
        for (const auto& line : lines)
            for (const auto& word : line.words)
                if (word.start >= from && word.start < to)
                    heard.push_back(word);
        const auto expected = juce::StringArray::fromTokens(phrases[p].text, " ", "");
        spokenWords += (size_t) expected.size();
        heardInOrder += wordsInOrder(expected, heard);
        ASSERT_FALSE(heard.empty());
        // Compared with the first sound, not with the place in the table, so silence at the start
        // of the synthesised phrase does not count as an error.
        EXPECT_NEAR(heard.front().start, onsets[p], 0.5);
        for (const auto& word : heard)
            EXPECT_LE(word.start, word.end);
    }
    // The words in the main, not every one: the recogniser mishears some, as any would.
    EXPECT_GE(heardInOrder * 10, spokenWords * 7) << heardInOrder << " of " << spokenWords;
}

TEST(SpeechRecognition, AStopRequestEndsTheRunAndOtherLanguagesAreNotAvailable)
{
    auto model = SpeechRecogniser::Model::open();
    ASSERT_NE(model, nullptr);
    // Bursts of noise with pauses between, so there is sound to decode.
    std::vector<float> noise(16000 * 30, 0.0f);
    // A fixed seed gives the same noise on every run.
    juce::Random random(7);
    for (size_t i = 0; i < noise.size(); ++i)
        if ((i / 16000) % 2 == 0)
            noise[i] = random.nextFloat() * 0.2f - 0.1f;

    SpeechRecogniser::Options stopping;
    int polls = 0;
    // Says no three times and yes at the fourth call. The count of exactly 4 below shows that the
    // run asked often enough to get there and did not ask again after the yes.
    stopping.abort = [&] { return ++polls > 3; };
    const auto stopped = model->transcribe(noise.data(), (int) noise.size(), stopping);
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(polls, 4);

    SpeechRecogniser::Options indonesian;
    indonesian.language = "id";
    const auto refused = model->transcribe(noise.data(), (int) noise.size(), indonesian);
    EXPECT_FALSE(refused.ok);
    // The error names the language in quotes, so the message tells which request was refused.
    EXPECT_TRUE(refused.error.contains("\"id\""));
    EXPECT_FALSE(SpeechRecogniser::knowsLanguage("id"));
    EXPECT_TRUE(SpeechRecogniser::knowsLanguage("en"));
    // A folder that does not exist gives a null model, which callers have to check for before
    // using it.
    EXPECT_EQ(SpeechRecogniser::Model::open(juce::File("/nonexistent/model")), nullptr);
}
