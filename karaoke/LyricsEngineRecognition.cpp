/*
 * Turns 16 kHz samples into timed lyric lines: `findSplitPoint` chooses where the first pass ends,
 * and `transcribeRange` runs once per part and appends to the same lyrics.
 */
#include "karaoke/LyricTokens.h"
#include "karaoke/LyricsEngine.h"
#include "platform/SpeechRecogniser.h"

namespace Karaoke
{
int Engine::findSplitPoint(const std::vector<float>& audio)
{
    const int n = (int) audio.size();
    // 640000 samples are 40 s.
    if (n <= 640000)
        return n;
    constexpr int window = 1600, step = 800, first = 384000, last = 576000;
    int best = first + step;
    double bestEnergy = -1.0;
    // Windows overlap by half, and `best` is the middle of the quietest; of equal ones the
    // earliest stays.
    for (int start = first; start == first || start + window < last; start += step)
    {
        double energy = 0.0;
        for (int i = start; i < start + window && i < n; ++i)
            energy += (double) audio[(size_t) i] * audio[(size_t) i];
        if (bestEnergy < 0.0 || energy < bestEnergy)
            bestEnergy = energy, best = start + step;
    }
    return best;
}

// The recogniser of this system has one language, so a song long enough to tell is heard in it.
juce::String Engine::detectLanguage(const std::vector<float>& audio)
{
    // Up to 8 s is too short to tell.
    if (audio.size() <= 128000 || stopRequested())
        return {};
    const auto codes = SpeechRecogniser::languages();
    return codes.isEmpty() ? juce::String() : codes[0];
}

bool Engine::transcribeRange(const std::vector<float>& audio, int first, int end, float from, float to,
                             juce::String& language, const Job& job, Lyrics& lyrics)
{
    if (model == nullptr || first < 0 || end > (int) audio.size() || first > end)
        return false;
    SpeechRecogniser::Options options;
    options.language = language.isEmpty() ? juce::String("auto") : language;
    options.maxLength = 42;
    // Maps the pass's percent into its share: 50 in a second pass from 0.3 to 1.0 shows as 0.65.
    options.progress = [&](int percent)
    { setStatus(job.key, making, from + (to - from) * (float) percent / 100.0f, {}); };
    options.abort = [this] { return stopRequested(); };
    const auto result = model->transcribe(audio.data() + first, end - first, options);
    if (!result.ok)
        return false;
    // Handed back to the caller, so the second pass uses the language found in the first.
    if (language.isEmpty())
        language = result.language;

    // Times count from the start of the range: for a part beginning at sample 480000, 2.5 s
    // becomes 32.5 s.
    const double offset = (double) first / 16000.0;
    for (const auto& segment : result.segments)
    {
        if (segment.noSpeechProbability > 0.6f || isNonLyricText(segment.text))
            continue;
        std::vector<Token> tokens;
        for (const auto& t : segment.tokens)
            if (!t.special)
                tokens.push_back({t.text, t.start + offset, t.end + offset});
        // Checked again, since dropping special tokens can leave nothing to sing.
        auto line = tokensToLine(tokens);
        if (!line.words.empty() && !isNonLyricText(line.text()))
            lyrics.lines.push_back(std::move(line));
    }
    return true;
}
} // namespace Karaoke
