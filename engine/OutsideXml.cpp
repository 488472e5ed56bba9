#include "engine/OutsideXml.h"

#include "platform/OutsideFile.h"

#include <expat.h>

#include <cctype>
#include <limits>
#include <string>
#include <vector>

namespace
{
// The framework's own writer puts the control characters that XML 1.0 forbids into its files as
// character references ("&#21;" in a plug-in's name), which expat refuses. Such references are turned
// into stand-ins from the last private-use plane (U+10FF01 to U+10FF1F) before parsing and back into
// their characters as the tree is built.
constexpr char standInLead[] = "\xf4\x8f\xbc";

// Tab (9), line feed (10) and carriage return (13) are allowed by XML. Zero is not counted either,
// so "&#0;" stays as written and expat refuses it.
bool isForbiddenControl(long value) noexcept
{
    return value >= 1 && value < 32 && value != 9 && value != 10 && value != 13;
}

// Copies the text byte by byte, rewriting the decimal and hexadecimal references whose value is a
// forbidden control. `replaced` is set but never cleared here, so the caller passes it in as
// false.
std::string withControlStandIns(const char* text, size_t size, bool& replaced)
{
    std::string out;
    out.reserve(size);
    for (size_t i = 0; i < size;)
    {
        if (text[i] == '&' && i + 2 < size && text[i + 1] == '#')
        {
            const bool hex = text[i + 2] == 'x';
            size_t j = i + (hex ? 3 : 2);
            long value = 0;
            for (; j < size && j < i + 12; ++j)
            {
                // The character functions are undefined for negative values, which a plain char
                // above 127 can have.
                const auto c = (unsigned char) text[j];
                // Setting bit 0x20 lowers the case, so 'B' and 'b' both give 98 - 97 + 10 = 11.
                const int digit = std::isdigit(c)           ? c - '0'
                                  : hex && std::isxdigit(c) ? (c | 0x20) - 'a' + 10
                                                            : -1;
                if (digit < 0)
                    break;
                value = value * (hex ? 16 : 10) + digit;
            }
            // The semicolon and at least one digit are required; "&#;" or "&#21" without its end
            // is copied as it stands for expat to judge.
            if (j < size && text[j] == ';' && j > i + (hex ? 3 : 2) && isForbiddenControl(value))
            {
                static const char* const digits = "0123456789ABCDEF";
                // A value below 32 fits two hexadecimal digits: 21 gives 1 and 5, so "&#21;"
                // becomes "&#x10FF15;".
                out += "&#x10FF";
                out += digits[value >> 4];
                out += digits[value & 15];
                out += ';';
                replaced = true;
                i = j + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

void restoreControls(std::string& text)
{
    for (size_t at = text.find(standInLead); at != std::string::npos; at = text.find(standInLead, at + 1))
    {
        // A lead at the very end has no fourth byte; 0 then fails the range test below.
        const auto last = at + 3 < text.size() ? (unsigned char) text[at + 3] : 0;
        if (last >= 0x81 && last <= 0x9f)
            text.replace(at, 4, 1, (char) (last - 0x80));
    }
}

/** Builds the element tree from expat's events; text between tags is gathered until the next tag. */
struct TreeBuilder
{
    explicit TreeBuilder(XML_Parser p) : parser(p) {}

    // Ends the parse for good and keeps the first reason, since expat may still deliver an event
    // or two after it is told to stop.
    void refuse(const juce::String& why)
    {
        if (refusal.isEmpty())
            refusal = why;
        XML_StopParser(parser, XML_FALSE);
    }

    // Text made of white space only is layout, as the framework's own reader takes it.
    void flushText()
    {
        if (text.empty() || open.empty())
        {
            text.clear();
            return;
        }
        if (text.find_first_not_of(" \t\r\n") != std::string::npos)
        {
            if (standIns)
                restoreControls(text);
            open.back()->addTextElement(juce::String::fromUTF8(text.data(), (int) text.size()));
        }
        text.clear();
    }

    static juce::String utf8(const XML_Char* s) { return juce::String(juce::CharPointer_UTF8(s)); }

    // Restores controls only when the document had some replaced; otherwise private-use characters
    // of its own come through unchanged.
    juce::String value(const XML_Char* s) const
    {
        if (!standIns)
            return utf8(s);
        std::string text(s);
        restoreControls(text);
        return juce::String::fromUTF8(text.data(), (int) text.size());
    }

    static void XMLCALL onStart(void* user, const XML_Char* name, const XML_Char** attributes)
    {
        auto& self = *static_cast<TreeBuilder*>(user);
        // The stack size is the parent's depth: with 256 elements open, the next would be level
        // 257.
        if ((int) self.open.size() >= OutsideXml::maxDepth)
        {
            self.refuse("its elements are nested more than " + juce::String(OutsideXml::maxDepth) +
                        " levels deep");
            return;
        }
        // The gathered text stands before this element, so it has to join the parent first to keep
        // the order of mixed content.
        self.flushText();
        juce::XmlElement* element = nullptr;
        if (self.open.empty())
        {
            self.root = std::make_unique<juce::XmlElement>(utf8(name));
            element = self.root.get();
        }
        else
            element = self.open.back()->createNewChildElement(utf8(name));
        for (int i = 0; attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2)
            element->setAttribute(juce::Identifier(utf8(attributes[i])), self.value(attributes[i + 1]));
        // The tree owns the element; the stack's plain pointers are valid only while root lives.
        self.open.push_back(element);
    }

    static void XMLCALL onEnd(void* user, const XML_Char*)
    {
        auto& self = *static_cast<TreeBuilder*>(user);
        // Flushed before the pop, or the text would land in the parent element.
        self.flushText();
        if (!self.open.empty())
            self.open.pop_back();
    }

    static void XMLCALL onText(void* user, const XML_Char* s, int length)
    {
        auto& self = *static_cast<TreeBuilder*>(user);
        // Expat may deliver one run of text in several pieces, so they are appended rather than
        // added to the tree one by one.
        if (!self.open.empty() && length > 0)
            self.text.append(s, (size_t) length);
    }

    static void XMLCALL onInstruction(void* user, const XML_Char*, const XML_Char*)
    {
        auto& self = *static_cast<TreeBuilder*>(user);
        // Instructions before or after the root element do not count. Once set, the flag stays
        // set.
        self.instructionInside = self.instructionInside || !self.open.empty();
    }

    static void XMLCALL onEntityDeclaration(void* user, const XML_Char*, int, const XML_Char*, int,
                                            const XML_Char*, const XML_Char*, const XML_Char*,
                                            const XML_Char*)
    {
        // Declarations stand before the root element, so the parse ends before the content could
        // expand any of them.
        static_cast<TreeBuilder*>(user)->refuse("it declares entities of its own");
    }

    XML_Parser parser;
    std::unique_ptr<juce::XmlElement> root;
    std::vector<juce::XmlElement*> open;
    std::string text;
    juce::String refusal;
    bool standIns = false;
    bool instructionInside = false;
};

// Frees the parser on each way out of the read, refusals included.
struct ParserHandle
{
    // The text reaches the parser as UTF-8 whatever the document says of itself.
    ParserHandle() : parser(XML_ParserCreate("UTF-8")) {}
    ~ParserHandle()
    {
        if (parser != nullptr)
            XML_ParserFree(parser);
    }
    ParserHandle(const ParserHandle&) = delete;
    ParserHandle& operator=(const ParserHandle&) = delete;
    XML_Parser parser;
};
} // namespace

OutsideXml::Result OutsideXml::read(const juce::String& text)
{
    ParserHandle handle;
    if (handle.parser == nullptr)
        return {nullptr, "there was no memory to read it"};
    auto* parser = handle.parser;
    TreeBuilder builder(parser);
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(parser, TreeBuilder::onStart, TreeBuilder::onEnd);
    XML_SetCharacterDataHandler(parser, TreeBuilder::onText);
    XML_SetEntityDeclHandler(parser, TreeBuilder::onEntityDeclaration);
    XML_SetProcessingInstructionHandler(parser, TreeBuilder::onInstruction);
    // Nothing named outside the document is ever read: no external entities, no external subset.
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);

    // Has to run before the parse: it sets builder.standIns, which the callbacks consult, and
    // `document` owns the bytes the parser reads.
    const auto document = withControlStandIns(text.toRawUTF8(), text.getNumBytesAsUTF8(), builder.standIns);
    const auto* bytes = document.data();
    const auto size = document.size();
    // Expat takes the length as an int, so a longer document is cut at that limit here and refused
    // below.
    const auto status =
        XML_Parse(parser, bytes, (int) juce::jmin(size, (size_t) std::numeric_limits<int>::max()), XML_TRUE);
    // Comes before the status check, because a stopped parse also reports an error, and its
    // general message would hide the actual reason.
    if (builder.refusal.isNotEmpty())
        return {nullptr, builder.refusal};
    // Also ahead of the status, or a cut document would be called malformed.
    if (size > (size_t) std::numeric_limits<int>::max())
        return {nullptr, "it is too large"};
    if (status != XML_STATUS_OK)
        return {nullptr, "it is not well-formed XML (line " +
                             juce::String((juce::int64) XML_GetCurrentLineNumber(parser)) + ", column " +
                             juce::String((juce::int64) XML_GetCurrentColumnNumber(parser)) + ": " +
                             juce::String(XML_ErrorString(XML_GetErrorCode(parser))) + ")"};
    if (builder.root == nullptr)
        return {nullptr, "it holds no element"};
    return {std::move(builder.root), {}, builder.instructionInside};
}

OutsideXml::Result OutsideXml::readFile(const juce::File& file, juce::int64 maxBytes)
{
    if (!file.existsAsFile())
        return {nullptr, "the file does not exist"};
    if (file.getSize() > maxBytes)
        return {nullptr, "the file is larger than " + juce::String(maxBytes / (1024 * 1024)) + " MB"};
    juce::MemoryBlock data;
    if (const auto read = OutsideFile::read(file, maxBytes, data); read.failed())
        return {nullptr, read.getErrorMessage()};
    const auto* bytes = static_cast<const unsigned char*>(data.getData());
    const auto size = data.getSize();
    const bool utf16 =
        size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff));
    // The byte-order mark selects the byte order: FF FE is little-endian, FE FF big-endian.
    if (utf16)
        return read(juce::String::createStringFromData(data.getData(), (int) size));
    // Skips the three bytes of a UTF-8 byte-order mark, so that they do not become part of the
    // text.
    size_t start = size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf ? 3 : 0;
    const auto* utf8 = reinterpret_cast<const char*>(bytes + start);
    // Bytes that are not UTF-8 are refused before they become text.
    if (!juce::CharPointer_UTF8::isValidString(utf8, (int) (size - start)))
        return {nullptr, "the file is not UTF-8 text"};
    return read(juce::String::fromUTF8(utf8, (int) (size - start)));
}

std::unique_ptr<juce::XmlElement> OutsideXml::parse(const juce::String& text)
{
    return read(text).element;
}

std::unique_ptr<juce::XmlElement> OutsideXml::parse(const juce::File& file)
{
    return readFile(file).element;
}

bool OutsideXml::prepareForFramework(const juce::File& file)
{
    if (!file.existsAsFile())
        return false;
    const auto read = readFile(file);
    // Any failed read counts, including a file over the default size limit, not just malformed
    // XML.
    if (!read.ok())
    {
        const auto aside = file.getSiblingFile(file.getFileName() + ".unreadable");
        aside.deleteFile();
        return file.moveFileTo(aside);
    }
    // The framework's reader loops for ever on an instruction inside an element; its writer puts none
    // there, so the same elements written anew are safe for it.
    return read.instructionInside && read.element->writeTo(file);
}
