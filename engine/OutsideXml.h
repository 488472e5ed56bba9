#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The one reader of XML that comes from outside the running program: project and settings files,
    stored device set-ups, music libraries of other players, the plug-in scan child's replies.

    It is built on expat, whose parser keeps its open elements on the heap instead of recursing, and
    it refuses what would make reading or walking the result unbounded: elements nested deeper than
    `maxDepth`, and entities a document declares for itself (their expansion is the classic way to
    make a small file huge). What it gives is the framework's element tree, so callers keep their code.

    Thread: any.
*/
class OutsideXml
{
public:
    /** Deeper nesting is refused: the tree's own destruction and every walk of it recurse per level. */
    static constexpr int maxDepth = 256;

    /** The document's root element, or null with the reason why it was refused. */
    struct Result
    {
        std::unique_ptr<juce::XmlElement> element;
        juce::String error;
        /** A processing instruction stood inside an element (it is not part of the tree). */
        bool instructionInside = false;
        bool ok() const noexcept { return element != nullptr; }
    };

    /** Reads a document held as text; whatever encoding its declaration names, the text is taken as
        the text it is. */
    static Result read(const juce::String& text);
    /** Reads a document from a file (UTF-8, or UTF-16 with its byte-order mark); files larger than
        `maxBytes` are refused unread. */
    static Result readFile(const juce::File& file, juce::int64 maxBytes = defaultMaxFileBytes);

    /** The root element of the text, or null when it is refused. */
    static std::unique_ptr<juce::XmlElement> parse(const juce::String& text);
    /** The root element of the file, or null when it is missing, too large or refused. */
    static std::unique_ptr<juce::XmlElement> parse(const juce::File& file);

    /** Makes a file that the framework then reads itself (its settings files) safe for the framework's own
        reader: one that this reader refuses moves to the same name with ".unreadable" added (replacing
        an older one there), kept for the user to look at; one with processing instructions inside its
        elements is written anew without them. True when the file was changed or moved. */
    static bool prepareForFramework(const juce::File& file);

    static constexpr juce::int64 defaultMaxFileBytes = 64 * 1024 * 1024;

private:
    OutsideXml() = delete;
};
