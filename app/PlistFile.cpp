#include "app/PlistFile.h"

#include "engine/OutsideXml.h"
#include "platform/FileReplace.h"
#include "platform/OutsideFile.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace
{
constexpr const char* doctype = "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";

// Walks the markup once before the framework's parser sees it. The parser and the conversion recurse
// per level, and the parser expands entities that a document type declares (recursively, and from
// files named there), so both are refused here, and so is a processing instruction after the first
// element. Comments, processing instructions, CDATA sections and
// quoted attribute values are skipped like a parser skips them, so their contents never count.
juce::String checkMarkup(std::string_view text)
{
    // The open elements, innermost last: a document cut short or with crossed tags is refused here,
    // since the framework's parser takes some such documents as far as they go.
    std::vector<std::string_view> open;
    bool seenElement = false;
    size_t i = 0;
    const auto n = text.size();
    auto skipPast = [&](std::string_view end)
    {
        const auto at = text.find(end, i);
        if (at == std::string_view::npos)
            return false;
        i = at + end.size();
        return true;
    };
    auto nameAt = [&](size_t from)
    {
        size_t to = from;
        while (to < n && text[to] != '>' && text[to] != '/' && text[to] != ' ' && text[to] != '\t' &&
               text[to] != '\n' && text[to] != '\r')
            ++to;
        return text.substr(from, to - from);
    };
    const juce::String cutShort = "it ends before its elements close (the file is cut short)";

    while (i < n)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }
        const auto rest = text.substr(i);
        if (rest.starts_with("<!--"))
        {
            if (!skipPast("-->"))
                return cutShort;
        }
        else if (rest.starts_with("<![CDATA["))
        {
            if (!skipPast("]]>"))
                return cutShort;
        }
        else if (rest.starts_with("<?"))
        {
            if (!skipPast("?>"))
                return cutShort;
        }
        else if (rest.starts_with("<!"))
        {
            const auto end = text.find('>', i);
            const auto declaration = text.substr(i, end == std::string_view::npos ? n - i : end - i);
            if (declaration.find('[') != std::string_view::npos ||
                juce::String(juce::CharPointer_UTF8(declaration.data()), declaration.size())
                    .containsIgnoreCase("ENTITY"))
                return "it declares entities of its own";
            if (end == std::string_view::npos)
                return cutShort;
            i = end + 1;
        }
        else if (rest.starts_with("</"))
        {
            const auto name = nameAt(i + 2);
            if (!skipPast(">"))
                return cutShort;
            if (open.empty() || open.back() != name)
                return "its elements do not close in the order they open";
            open.pop_back();
        }
        else
        {
            // An opening tag: find its end outside quoted attribute values.
            char quote = 0;
            size_t j = i + 1;
            for (; j < n; ++j)
            {
                const char c = text[j];
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
            }
            if (!seenElement)
            {
                // The framework's parser loops for ever on a processing instruction followed by text
                // inside an element. A property list has none after its declaration, and "<?" can
                // stand nowhere else in well-formed text, so any later one is refused outright.
                seenElement = true;
                if (text.find("<?", i) != std::string_view::npos)
                    return "it holds a processing instruction inside its elements";
            }
            if (j >= n)
                return cutShort;
            const bool selfClosing = j > i + 1 && text[j - 1] == '/';
            if (!selfClosing)
            {
                if ((int) open.size() >= PlistFile::maxNestingDepth)
                    return "its elements are nested more than " + juce::String(PlistFile::maxNestingDepth) +
                           " levels deep";
                open.push_back(nameAt(i + 1));
            }
            i = j + 1;
        }
    }
    if (!open.empty())
        return cutShort;
    return {};
}

// The file's bytes as text: UTF-8 (with or without its byte-order mark) or UTF-16 with its mark.
bool decodeText(const juce::MemoryBlock& data, juce::String& text)
{
    const auto* bytes = static_cast<const unsigned char*>(data.getData());
    const auto size = data.getSize();
    if (size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff)))
    {
        text = juce::String::createStringFromData(data.getData(), (int) size);
        return true;
    }
    size_t start = 0;
    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        start = 3;
    const auto* utf8 = reinterpret_cast<const char*>(bytes + start);
    const auto length = size - start;
    for (size_t k = 0; k < length; ++k)
        if (utf8[k] == 0)
            return false;
    if (!juce::CharPointer_UTF8::isValidString(utf8, (int) length))
        return false;
    text = juce::String::fromUTF8(utf8, (int) length);
    return true;
}

// The framework counts arrays as objects too.
bool isObject(const juce::var& value)
{
    return value.getDynamicObject() != nullptr;
}

juce::String innerText(const juce::XmlElement& element)
{
    return element.getAllSubText();
}

bool allowedInXml(juce::juce_wchar c)
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd) ||
           (c >= 0x10000 && c <= 0x10ffff);
}

/** XML has no form, not even a character reference, for a lone surrogate or a control character other
    than tab and the line ends: the framework's writer writes them as references all the same, and every
    strict reader then refuses the whole file. Each such character becomes U+FFFD, so the rest of the text,
    and the file, stay readable. */
juce::String xmlSafe(const juce::String& text)
{
    auto p = text.getCharPointer();
    bool safe = true;
    for (auto q = p; !q.isEmpty() && safe;)
        safe = allowedInXml(q.getAndAdvance());
    if (safe)
        return text;
    juce::String result;
    result.preallocateBytes(text.getNumBytesAsUTF8() + 8);
    while (!p.isEmpty())
    {
        const auto c = p.getAndAdvance();
        result += juce::String::charToString(allowedInXml(c) ? c : (juce::juce_wchar) 0xfffd);
    }
    return result;
}
} // namespace

juce::String PlistFile::formatReal(double value)
{
    char buffer[64];
    for (int precision = 15; precision <= 17; ++precision)
    {
        std::snprintf(buffer, sizeof(buffer), "%.*g", precision, value);
        const double back = std::strtod(buffer, nullptr);
        if (back == value)
            break;
    }
    return buffer;
}

std::unique_ptr<juce::XmlElement> PlistFile::toXml(const juce::var& value)
{
    if (value.isArray())
    {
        auto element = std::make_unique<juce::XmlElement>("array");
        for (const auto& item : *value.getArray())
            if (auto child = toXml(item))
                element->addChildElement(child.release());
        return element;
    }
    if (value.isObject())
    {
        auto* object = value.getDynamicObject();
        if (object == nullptr)
            return nullptr;
        auto element = std::make_unique<juce::XmlElement>("dict");
        for (const auto& property : object->getProperties())
        {
            if (auto child = toXml(property.value))
            {
                element->createNewChildElement("key")->addTextElement(xmlSafe(property.name.toString()));
                element->addChildElement(child.release());
            }
        }
        return element;
    }
    if (value.isBool())
        return std::make_unique<juce::XmlElement>((bool) value ? "true" : "false");

    auto withText = [](const char* name, const juce::String& text)
    {
        auto element = std::make_unique<juce::XmlElement>(name);
        element->addTextElement(text);
        return element;
    };
    if (value.isInt() || value.isInt64())
        return withText("integer", juce::String((juce::int64) value));
    if (value.isDouble())
        return withText("real", formatReal((double) value));
    if (value.isString())
        return withText("string", xmlSafe(value.toString()));
    return nullptr;
}

juce::var PlistFile::fromXml(const juce::XmlElement& element)
{
    const auto& name = element.getTagName();
    if (name == "dict")
    {
        auto* object = new juce::DynamicObject();
        juce::var result(object);
        juce::String pendingKey;
        for (auto* child : element.getChildIterator())
        {
            if (child->isTextElement())
                continue;
            if (child->getTagName() == "key")
                pendingKey = innerText(*child).trim();
            else if (pendingKey.isNotEmpty())
            {
                object->setProperty(pendingKey, fromXml(*child));
                pendingKey.clear();
            }
        }
        return result;
    }
    if (name == "array")
    {
        juce::Array<juce::var> items;
        for (auto* child : element.getChildIterator())
            if (!child->isTextElement())
                items.add(fromXml(*child));
        return items;
    }
    if (name == "true")
        return true;
    if (name == "false")
        return false;
    if (name == "integer")
        return (juce::int64) std::strtoll(innerText(element).trim().toRawUTF8(), nullptr, 10);
    if (name == "real")
        return innerText(element).trim().getDoubleValue();
    if (name == "string")
        return innerText(element);
    return {};
}

PlistFile::ReadResult PlistFile::parse(const juce::String& text)
{
    const auto utf8 = text.toStdString();
    if (const auto problem = checkMarkup(utf8); problem.isNotEmpty())
        return {{}, "The file is refused: " + problem + "."};

    const auto document = OutsideXml::read(text);
    const auto& root = document.element;
    if (root == nullptr)
        return {{}, "The file is refused: " + document.error + "."};
    if (!root->getTagName().equalsIgnoreCase("plist"))
        return {{}, "The file is not a property list (its root element is \"" + root->getTagName() + "\")."};
    for (auto* child : root->getChildIterator())
        if (child->getTagName().equalsIgnoreCase("dict"))
            return {fromXml(*child), {}};
    return {{}, "The property list holds no dictionary."};
}

PlistFile::ReadResult PlistFile::readWithReason(const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return {{}, "No file was named."};
    if (!file.exists())
        return {{}, "The file " + file.getFullPathName() + " does not exist."};
    if (file.isDirectory())
        return {{}, file.getFullPathName() + " is a folder, not a file."};

    juce::MemoryBlock data;
    if (const auto read = OutsideFile::read(file, OutsideFile::Kind::project, data); read.failed())
        return {{}, read.getErrorMessage() + "."};
    auto result = parseBytes(data.getData(), data.getSize());
    if (!result.ok())
        result.error = file.getFullPathName() + ": " + result.error;
    return result;
}

PlistFile::ReadResult PlistFile::parseBytes(const void* data, size_t size)
{
    juce::String text;
    if (!decodeText(juce::MemoryBlock(data, size), text))
        return {{}, "The file is not text (it holds bytes that are not UTF-8)."};
    return parse(text);
}

juce::var PlistFile::read(const juce::File& file)
{
    return readWithReason(file).value;
}

juce::String PlistFile::toDocumentText(const juce::var& value)
{
    if (!isObject(value))
        return {};
    auto dict = toXml(value);
    if (dict == nullptr)
        return {};

    juce::XmlElement root("plist");
    root.setAttribute("version", "1.0");
    root.addChildElement(dict.release());

    juce::XmlElement::TextFormat format;
    format.dtd = doctype;
    format.newLineChars = "\n";
    format.lineWrapLength = 100000;
    return root.toString(format);
}

juce::Result PlistFile::writeWithReason(const juce::File& file, const juce::var& value)
{
    if (!isObject(value))
        return juce::Result::fail("Only an object can be stored as a property list.");
    const auto text = toDocumentText(value);
    if (text.isEmpty())
        return juce::Result::fail("The value cannot be stored as a property list.");
    // A save is done only when the file reads back: a document the strict reader refuses never replaces
    // the old file, and one that the disk gives back otherwise is reported as a failure.
    if (const auto back = parse(text); !back.ok())
        return juce::Result::fail("The file would not read back (" + back.error + ")");
    if (const auto made = file.getParentDirectory().createDirectory(); made.failed())
        return made;
    if (const auto written = FileReplace::writeText(file, text, false); written.failed())
        return written;
    if (const auto stored = readWithReason(file); !stored.ok())
        return juce::Result::fail("The file was written but does not read back (" + stored.error + ")");
    return juce::Result::ok();
}

bool PlistFile::write(const juce::File& file, const juce::var& value)
{
    return writeWithReason(file, value).wasOk();
}
