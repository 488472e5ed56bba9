/*
 * Turns 16 kHz mono samples into timed text segments with PocketSphinx. A model is first opened
 * from a folder of acoustic, language and dictionary data. Transcribing then finds the loud
 * stretches, cuts long ones at quiet points, and feeds each to the decoder as one utterance in
 * 16-bit blocks. After an utterance ends, its words are read back, shifted to song time and
 * gathered into segments. The one decoder handle is shared by all calls on a model and holds the
 * utterance in progress, so each start must be matched by an end.
 */
#include "platform/SpeechRecogniser.h"

#include <pocketsphinx.h>

#include <algorithm>
#include <cmath>

namespace SpeechRecogniser
{
namespace
{
constexpr int sampleRate = 16000;
// Long audio is decoded as utterances of about this length, cut at the quietest tenth of a second of
// their last seconds, so the search stays small and a cut rarely falls inside a word.
constexpr int utteranceSamples = 20 * sampleRate;
constexpr int cutSearchSamples = 4 * sampleRate;
constexpr int cutWindow = sampleRate / 10;
constexpr int feedBlock = 4096;
// A pause this long between words ends a segment.
constexpr double segmentPause = 0.3;

const juce::File installedModel("/usr/share/pocketsphinx/model/en-us");

// Returns where the utterance beginning at from should end, in samples. A remainder of 20 s or
// less is taken whole. For 0 to 480000 (30 s) the windows start between 256000 and 318400, and the
// cut is the middle of the quietest one. The result is always beyond from, which the caller's loop
// relies on to finish.
int cutPoint(const float* samples, int from, int to)
{
    if (to - from <= utteranceSamples)
        return to;
    const int searchEnd = from + utteranceSamples;
    int best = searchEnd;
    double bestEnergy = -1.0;
    // Windows overlap by half, so a short dip that straddles two of them is still caught by a
    // third.
    for (int start = searchEnd - cutSearchSamples; start + cutWindow <= searchEnd; start += cutWindow / 2)
    {
        double energy = 0.0;
        for (int i = start; i < start + cutWindow; ++i)
            energy += (double) samples[i] * samples[i];
        if (bestEnergy < 0.0 || energy < bestEnergy)
            bestEnergy = energy, best = start + cutWindow / 2;
    }
    return best;
}

// A half-open range: to is one past the end. Inside soundingRegions it first counts 10 ms frames,
// but the returned ranges count samples.
struct Region
{
    int from, to;
};

// The stretches that hold sound above the song's quiet floor, each decoded as an utterance of its own: the
// recogniser's running normalisation then follows the voice, not the pauses and the backing between.
std::vector<Region> soundingRegions(const float* samples, int count)
{
    // All but the first are in frames of 10 ms: gaps up to 0.4 s are bridged, 0.25 s is added at
    // each side, and sounds under 0.15 s are dropped.
    constexpr int frame = sampleRate / 100, mergeGap = 40, pad = 25, shortest = 15;
    const int frames = count / frame;
    std::vector<float> level((size_t) frames);
    for (int f = 0; f < frames; ++f)
    {
        double sum = 0.0;
        for (int i = f * frame; i < (f + 1) * frame; ++i)
            sum += (double) samples[i] * samples[i];
        level[(size_t) f] = (float) std::sqrt(sum / frame);
    }
    std::vector<Region> regions;
    if (frames == 0)
        return regions;
    auto sorted = level;
    // Only the element at the tenth percentile has to be in its sorted place, so a full sort is
    // not needed. It works on a copy because level must stay in time order.
    std::nth_element(sorted.begin(), sorted.begin() + frames / 10, sorted.end());
    const float floor = sorted[(size_t) frames / 10];
    const float peak = *std::max_element(level.begin(), level.end());
    // With a floor of 0.002 and a peak of 0.5 the candidates are 0.008, 0.025 and 0.0001, so 0.025
    // decides. The last one keeps digital silence, where floor and peak are zero, from counting as
    // sound.
    const float threshold = std::max({floor * 4.0f, peak * 0.05f, 1.0e-4f});

    for (int f = 0; f < frames; ++f)
    {
        if (level[(size_t) f] <= threshold)
            continue;
        if (!regions.empty() && f - regions.back().to <= mergeGap)
            regions.back().to = f + 1;
        else
            regions.push_back({f, f + 1});
    }
    std::vector<Region> out;
    for (const auto& r : regions)
    {
        if (r.to - r.from < shortest)
            continue;
        // Frames become samples here: frames 100 to 200 are padded to 75 to 225, giving samples
        // 12000 to 36000.
        int from = std::max(0, r.from - pad) * frame;
        const int to = std::min(count, (r.to + pad) * frame);
        while (from < to)
        {
            const int cut = cutPoint(samples, from, to);
            out.push_back({from, cut});
            from = cut;
        }
    }
    return out;
}

// Recognises the decoder's markers for silence, noise and utterance bounds, such as <sil>, which
// are not words to show.
bool isSpecialWord(const juce::String& word)
{
    return word.startsWithChar('<') || word.startsWithChar('[') || word.startsWith("++");
}

// "read(2)" is the dictionary's second pronunciation of "read".
juce::String plainWord(const juce::String& word)
{
    // A bracket at the very start does not count, so the result is never cut down to nothing.
    const int paren = word.indexOfChar('(');
    return paren > 0 && word.endsWithChar(')') ? word.substring(0, paren) : word;
}
} // namespace

juce::StringArray languages()
{
    return {"en"};
}

bool knowsLanguage(const juce::String& code)
{
    return languages().contains(code);
}

// Owns both library handles. The decoder was built from the configuration, so it is released
// first.
struct Model::Decoder
{
    cmd_ln_t* config = nullptr;
    ps_decoder_t* decoder = nullptr;

    ~Decoder()
    {
        if (decoder != nullptr)
            ps_free(decoder);
        if (config != nullptr)
            cmd_ln_free_r(config);
    }
};

Model::Model(std::unique_ptr<Decoder> d) : decoder(std::move(d)) {}
Model::~Model() = default;

// A default-constructed folder selects the system's installed model. Null means that a part of the
// model is absent or the library refused it; whatever was already made is released by d.
std::unique_ptr<Model> Model::open(const juce::File& folder)
{
    const auto root = folder == juce::File() ? installedModel : folder;
    const auto hmm = root.getChildFile("en-us"), lm = root.getChildFile("en-us.lm.bin"),
               dict = root.getChildFile("cmudict-en-us.dict");
    if (!hmm.isDirectory() || !lm.existsAsFile() || !dict.existsAsFile())
        return nullptr;
    auto d = std::make_unique<Decoder>();
    // Silence removal is off so that frame numbers keep step with the audio; transcribe turns them
    // straight into seconds. The closing nullptr ends the variable argument list.
    d->config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.getFullPathName().toRawUTF8(), "-lm",
                            lm.getFullPathName().toRawUTF8(), "-dict", dict.getFullPathName().toRawUTF8(),
                            "-logfn", "/dev/null", "-remove_silence", "no", nullptr);
    if (d->config == nullptr)
        return nullptr;
    d->decoder = ps_init(d->config);
    if (d->decoder == nullptr)
        return nullptr;
    return std::unique_ptr<Model>(new Model(std::move(d)));
}

// Sets ok only after every region is decoded. A stop or a failed start returns early with error
// set, and the segments finished by then stay in the result.
Result Model::transcribe(const float* samples, int count, const Options& options)
{
    Result result;
    const auto asked = options.language.isEmpty() ? juce::String("auto") : options.language;
    if (asked != "auto" && !knowsLanguage(asked))
    {
        result.error = "No speech model for the language \"" + asked + "\" is installed on this system.";
        return result;
    }
    result.language = "en";
    auto* ps = decoder->decoder;
    std::vector<int16> block(feedBlock);
    const auto stopped = [&] { return options.abort != nullptr && options.abort(); };
    int lastPercent = -1;

    Segment segment;
    double lastEnd = 0.0;
    // Moves the segment out if it has words, then resets it, since a moved-from segment cannot be
    // relied on to be empty.
    const auto closeSegment = [&]
    {
        if (!segment.tokens.empty())
            result.segments.push_back(std::move(segment));
        segment = {};
    };

    const auto regions = soundingRegions(samples, count);
    juce::int64 total = 0, done = 0;
    for (const auto& r : regions)
        total += r.to - r.from;

    for (const auto& region : regions)
    {
        if (ps_start_utt(ps) < 0)
        {
            result.error = "The speech recogniser could not start.";
            return result;
        }
        for (int at = region.from; at < region.to; at += feedBlock)
        {
            if (stopped())
            {
                // The utterance has to be closed even when abandoned, or the next ps_start_utt on
                // this decoder would fail.
                ps_end_utt(ps);
                result.error = "Stopped.";
                return result;
            }
            const int n = std::min(feedBlock, region.to - at);
            for (int i = 0; i < n; ++i)
            {
                // NaN and infinity become silence, and louder samples are clamped before the
                // narrowing: 0.5 gives 16384 and 1.5 gives 32767.
                const float x = std::isfinite(samples[at + i]) ? samples[at + i] : 0.0f;
                block[(size_t) i] = (int16) std::lrint(juce::jlimit(-1.0f, 1.0f, x) * 32767.0f);
            }
            ps_process_raw(ps, block.data(), (size_t) n, FALSE, FALSE);
            done += n;
            const int percent = (int) (done * 100 / std::max<juce::int64>(1, total));
            if (options.progress != nullptr && percent != lastPercent)
                options.progress(lastPercent = percent);
        }
        ps_end_utt(ps);

        // Frame numbers run on across utterances: the utterance's own start mark is its first frame.
        const double offset = (double) region.from / sampleRate;
        // For a region from sample 32000 the offset is 2.0 s. If its first segment starts at frame
        // 500, a word on frames 550 to 579 runs from 2.5 to 2.8 s; the last frame is inclusive,
        // hence the + 1.
        int base = -1;
        for (auto* seg = ps_seg_iter(ps); seg != nullptr; seg = ps_seg_next(seg))
        {
            int first = 0, last = 0;
            ps_seg_frames(seg, &first, &last);
            if (base < 0)
                base = first;
            const auto word = juce::String::fromUTF8(ps_seg_word(seg));
            const double start = offset + (first - base) / 100.0, end = offset + (last + 1 - base) / 100.0;
            if (isSpecialWord(word))
            {
                if (end - start >= segmentPause)
                    closeSegment();
                continue;
            }
            const auto text = plainWord(word);
            // The 1 stands for the joining space. With a limit of 42, a text of 38 and a word of 5
            // make 44, so the word opens a new segment. A single word over the limit is still
            // accepted, because an empty segment is never closed for length.
            if (!segment.tokens.empty() && (segment.text.length() + 1 + text.length() > options.maxLength ||
                                            start - lastEnd >= segmentPause))
                closeSegment();
            segment.text << " " << text;
            segment.tokens.push_back({" " + text, start, end, false});
            lastEnd = end;
        }
        // No segment spans two utterances, so lastEnd is never compared across them.
        closeSegment();
    }
    // With no sounding region the loop never ran, and completion is reported here instead.
    if (options.progress != nullptr && lastPercent != 100)
        options.progress(100);
    result.ok = true;
    return result;
}
} // namespace SpeechRecogniser
