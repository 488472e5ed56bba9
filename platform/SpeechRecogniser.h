#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

/** Speech to text of prepared song audio (16000 Hz mono floats): on this system PocketSphinx with the
    installed US English model, so English is the one language it has. Words come with their times.

    Thread: any; one call at a time per model.
*/
namespace SpeechRecogniser
{
/** One recognised piece of text. A token that starts a word has a leading blank. */
struct Token
{
    juce::String text;
    /** Seconds from the first sample handed over. */
    double start = 0.0;
    double end = 0.0;
    /** Silence, noise, breath and utterance marks: never part of a word. */
    bool special = false;
};

/** A run of words between pauses, at most the asked length of text. */
struct Segment
{
    juce::String text;
    /** Probability that the segment is no speech at all; this recogniser does not estimate it (0). */
    float noSpeechProbability = 0.0f;
    std::vector<Token> tokens;
};

struct Options
{
    /** A language code, "auto" or empty for the recogniser's own choice. */
    juce::String language = "auto";
    /** Longest segment text in characters; a segment ends at a word boundary before it. */
    int maxLength = 42;
    /** Percent done, 0..100, rising. */
    std::function<void(int)> progress;
    /** Polled while it works: true stops it, and the run fails. */
    std::function<bool()> abort;
};

struct Result
{
    bool ok = false;
    /** The language recognised (a code), even when the run failed after it was known. */
    juce::String language;
    std::vector<Segment> segments;
    /** Why it failed, for a message. */
    juce::String error;
};

/** The language codes this system has a model for, in the order they are offered. */
juce::StringArray languages();
/** True for a code of `languages`. */
bool knowsLanguage(const juce::String& code);

/** A loaded acoustic and language model. */
class Model
{
public:
    /** The model in the folder (a PocketSphinx model folder with its dictionary and language model), or
        the installed US English one when the folder is empty; null when it cannot be loaded. */
    static std::unique_ptr<Model> open(const juce::File& folder = {});
    ~Model();

    Result transcribe(const float* samples, int count, const Options& options);

    struct Decoder;

private:
    explicit Model(std::unique_ptr<Decoder> decoder);
    std::unique_ptr<Decoder> decoder;
};
} // namespace SpeechRecogniser
