/*
 * Turns JSON text into a tree of values and back. Parsing checks the size, then walks the text
 * once with a single cursor, each nested array or object being read by a recursive call one level
 * deeper; the first fault unwinds the whole walk and the half-built tree is dropped. Writing
 * recurses over the same tree and appends to one shared string. Lookups on the tree answer a
 * shared null instead of failing, so callers can read through absent members without checks.
 */
#include "wire/Json.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace norvex::veyra::json
{

namespace
{

// One null that lives until the process ends, so get() can hand out a reference even when there is
// no member to refer to.
const Value& sharedNull()
{
    static const Value none;
    return none;
}

/** The C locale as an object of its own, so reading numbers never depends on the process's setlocale. */
locale_t cLocale()
{
    // Built once, on first use, and kept for the life of the process; creating a locale for each
    // number read would be wasteful.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Bytes from 0x80 up pass through unchanged, so UTF-8 text stays as it is. The loop variable must
// be unsigned: with a signed char such bytes would be negative and fall into the control character
// branch.
void writeString(const std::string& s, std::string& out)
{
    out.push_back('"');
    for (unsigned char c : s)
    {
        switch (c)
        {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (c < 0x20)
                {
                    static const char* hex = "0123456789abcdef";
                    out += "\\u00";
                    out.push_back(hex[c >> 4]);
                    out.push_back(hex[c & 15]);
                }
                else
                {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    out.push_back('"');
}

// The lead byte tells the length and each following byte carries six bits. For example 0x20AC
// takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(unsigned cp, std::string& out)
{
    if (cp < 0x80)
    {
        out.push_back(static_cast<char>(cp));
    }
    else if (cp < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

/** A recursive-descent reader; any fault sets `failed` and the caller throws the result away. */
class Reader
{
public:
    // Keeps a reference to the text, not a copy, so the text must outlive the reader.
    explicit Reader(const std::string& t) : text(t), end(t.size()) {}

    bool readDocument(Value& out)
    {
        if (!readValue(out, 0))
            return false;
        // Trailing whitespace is allowed but nothing else: "1 2" reads the 1, stops at the 2 and
        // is refused.
        skipSpace();
        return pos == end;
    }

private:
    const std::string& text;
    size_t pos = 0;
    size_t end;

    void skipSpace()
    {
        while (pos < end && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
            ++pos;
    }

    bool startsWith(const char* word, size_t n) const
    {
        // The length test comes first; pos never passes end, so the unsigned subtraction cannot
        // wrap.
        return end - pos >= n && text.compare(pos, n, word) == 0;
    }

    // Chooses the reader from the first character after whitespace. The caller passes a freshly
    // made value, because the string branch sets just the kind and appends to the text already
    // there.
    bool readValue(Value& out, int depth)
    {
        // The root has depth 0, so a value at depth 16 is still read and one at depth 17 is
        // refused. This bounds the recursion, and so the stack, whatever the text holds.
        if (depth > Value::maxDepth)
            return false;
        skipSpace();
        if (pos >= end)
            return false;
        const char c = text[pos];
        if (c == '{')
            return readObject(out, depth);
        if (c == '[')
            return readArray(out, depth);
        if (c == '"')
        {
            out.kind = Value::string;
            return readString(out.text);
        }
        if (startsWith("true", 4))
        {
            pos += 4;
            out = Value(true);
            return true;
        }
        if (startsWith("false", 5))
        {
            pos += 5;
            out = Value(false);
            return true;
        }
        if (startsWith("null", 4))
        {
            pos += 4;
            out = Value();
            return true;
        }
        // Anything not recognised above ends here, where a character that cannot start a number is
        // the fault. That is also how "[1,]" is refused: after the comma the bracket is tried as a
        // number.
        return readNumber(out);
    }

    bool readNumber(Value& out)
    {
        // strtod's own grammar (signs, leading points, hexadecimal forms), read in the C locale whatever
        // the process's locale is; the text is NUL-terminated, so the conversion stops at its end.
        const char* start = text.c_str() + pos;
        char* stop = nullptr;
        const double x = strtod_l(start, &stop, cLocale());
        // No progress means there was no number. The finite test refuses "inf" and "nan", which
        // strtod accepts, and overflows such as 1e999.
        if (stop == start || !std::isfinite(x))
            return false;
        pos += static_cast<size_t>(stop - start);
        out = Value(x);
        return true;
    }

    // Shifts in four bits per digit, so "00e9" gives 0xE9. The cursor may stop midway on a bad
    // digit, which does no harm since a fault ends the whole read.
    bool readHex4(unsigned& cp)
    {
        if (end - pos < 4)
            return false;
        cp = 0;
        for (int i = 0; i < 4; ++i)
        {
            const char h = text[pos++];
            cp <<= 4;
            if (h >= '0' && h <= '9')
                cp |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f')
                cp |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                cp |= static_cast<unsigned>(h - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // Expects the cursor on the opening quote and leaves it just past the closing one. Decoded
    // bytes are appended to out; running out of text before the closing quote is a fault.
    bool readString(std::string& out)
    {
        ++pos; // opening quote
        while (pos < end)
        {
            const unsigned char c = static_cast<unsigned char>(text[pos++]);
            if (c == '"')
                return true;
            // JSON wants control characters escaped inside strings, so a raw line break or tab is
            // refused.
            if (c < 0x20)
                return false;
            if (c != '\\')
            {
                out.push_back(static_cast<char>(c));
                continue;
            }
            if (pos >= end)
                return false;
            const char e = text[pos++];
            switch (e)
            {
                case '"':
                    out.push_back('"');
                    break;
                case '\\':
                    out.push_back('\\');
                    break;
                case '/':
                    out.push_back('/');
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'u':
                {
                    unsigned cp = 0;
                    if (!readHex4(cp))
                        return false;
                    // A code point above 0xFFFF comes as two escapes, a high half and then a low
                    // half; a high half without its partner is refused.
                    if (cp >= 0xD800 && cp <= 0xDBFF)
                    {
                        unsigned low = 0;
                        if (end - pos < 2 || text[pos] != '\\' || text[pos + 1] != 'u')
                            return false;
                        pos += 2;
                        if (!readHex4(low) || low < 0xDC00 || low > 0xDFFF)
                            return false;
                        // Each half gives ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                        // 0x200 = 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUtf8(cp, out);
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }

    // Three outcomes, because a bool could not tell a properly closed container from a broken one.
    enum class Next
    {
        item,
        done,
        fault
    };

    /** Opens a container: true when it closes at once (empty). */
    bool openContainer(Value& out, int kind, char close)
    {
        ++pos;
        out = Value();
        out.kind = kind;
        skipSpace();
        if (pos < end && text[pos] == close)
        {
            ++pos;
            return true;
        }
        // Also reached when the text ends right after the bracket; the caller's next read then
        // finds no input and fails.
        return false;
    }

    /** After an item: a comma asks for another, the closing bracket ends the container. */
    Next afterItem(char close)
    {
        skipSpace();
        if (pos < end && text[pos] == ',')
        {
            ++pos;
            return Next::item;
        }
        if (pos < end && text[pos] == close)
        {
            ++pos;
            return Next::done;
        }
        return Next::fault;
    }

    // The container is already open when the loop starts, so an element is required on every turn,
    // the one after a comma included.
    bool readArray(Value& out, int depth)
    {
        if (openContainer(out, Value::array, ']'))
            return true;
        for (;;)
        {
            Value element;
            if (!readValue(element, depth + 1))
                return false;
            out.elements.push_back(std::move(element));
            const Next next = afterItem(']');
            if (next != Next::item)
                return next == Next::done;
        }
    }

    bool readObject(Value& out, int depth)
    {
        if (openContainer(out, Value::object, '}'))
            return true;
        for (;;)
        {
            skipSpace();
            if (pos >= end || text[pos] != '"')
                return false;
            std::string key;
            if (!readString(key))
                return false;
            skipSpace();
            if (pos >= end || text[pos] != ':')
                return false;
            ++pos;
            Value member;
            if (!readValue(member, depth + 1))
                return false;
            // A repeated key overwrites the earlier member: {"a":1,"a":2} keeps 2.
            out.members[key] = std::move(member);
            const Next next = afterItem('}');
            if (next != Next::item)
                return next == Next::done;
        }
    }
};

} // namespace

// Being noexcept lets a growing vector of values move its elements instead of copying whole
// subtrees.
Value::Value(Value&& other) noexcept
    : kind(other.kind), flag(other.flag), num(other.num), text(std::move(other.text)),
      elements(std::move(other.elements)), members(std::move(other.members))
{
    // A moved-from string or container holds unspecified contents, so these are emptied
    // explicitly. The source keeps its kind, flag and number.
    other.text.clear();
    other.elements.clear();
    other.members.clear();
}

Value& Value::operator=(Value&& other) noexcept
{
    // Without this test a self-move would end in the clears below and lose the contents.
    if (this != &other)
    {
        kind = other.kind;
        flag = other.flag;
        num = other.num;
        text = std::move(other.text);
        elements = std::move(other.elements);
        members = std::move(other.members);
        other.text.clear();
        other.elements.clear();
        other.members.clear();
    }
    return *this;
}

// Since a miss gives a null value, and get() on a null gives null again, calls can be chained
// through absent levels.
const Value& Value::get(const std::string& key) const
{
    if (kind != object)
        return sharedNull();
    const auto found = members.find(key);
    return found != members.end() ? found->second : sharedNull();
}

Value& Value::set(const std::string& key, Value v)
{
    // A value of another kind loses its old contents here; an existing object keeps its members.
    if (kind != object)
    {
        *this = Value();
        kind = object;
    }
    Value& slot = members[key];
    slot = std::move(v);
    // The reference lets the caller go on filling a nested value in place. Map entries do not
    // move, so adding other keys leaves it valid.
    return slot;
}

void Value::push(Value v)
{
    if (kind != array)
    {
        *this = Value();
        kind = array;
    }
    elements.push_back(std::move(v));
}

int wholeNumber(const Value& v, int fallback)
{
    if (v.kind != Value::number || !std::isfinite(v.num))
        return fallback;
    // Cutting the fraction before the range test lets 2147483647.9 pass as 2147483647, while
    // 2147483648 gives the fallback. Both bounds are exact as doubles.
    const double x = std::trunc(v.num);
    return x >= -2147483648.0 && x <= 2147483647.0 ? static_cast<int>(x) : fallback;
}

void writeNumber(double x, std::string& out)
{
    char buffer[64];
    std::to_chars_result r;
    // Whole numbers below 1e15 are written as plain digits, and the bound keeps the cast within
    // long long. Others get at most nine significant digits: 3.0 gives "3", 0.1 + 0.2 gives "0.3"
    // and 1e15 gives "1e+15".
    if (x == std::floor(x) && std::fabs(x) < 1e15)
        r = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<long long>(x));
    else
        r = std::to_chars(buffer, buffer + sizeof(buffer), x, std::chars_format::general, 9);
    // to_chars adds no terminating NUL, so the end comes from the returned pointer.
    out.append(buffer, r.ptr);
}

// Appends to the caller's string, so nested values build no strings of their own.
void Value::writeTo(std::string& out) const
{
    switch (kind)
    {
        case boolean:
            out += flag != 0 ? "true" : "false";
            break;
        case number:
            writeNumber(num, out);
            break;
        case string:
            writeString(text, out);
            break;
        case array:
        {
            out.push_back('[');
            for (size_t i = 0; i < elements.size(); ++i)
            {
                if (i > 0)
                    out.push_back(',');
                elements[i].writeTo(out);
            }
            out.push_back(']');
            break;
        }
        case object:
        {
            out.push_back('{');
            bool first = true;
            for (const auto& [key, member] : members)
            {
                if (!first)
                    out.push_back(',');
                first = false;
                writeString(key, out);
                out.push_back(':');
                member.writeTo(out);
            }
            out.push_back('}');
            break;
        }
        // Covers null and any other number, as kind is a plain int that can hold values outside
        // the enum.
        default:
            out += "null";
    }
}

std::string Value::write() const
{
    std::string out;
    writeTo(out);
    return out;
}

Value Value::parse(const std::string& text)
{
    // Checked before any reading; a text of exactly the limit is still accepted.
    if (text.size() > maxTextBytes)
        return {};
    Value result;
    Reader reader(text);
    // A partly filled result is not returned. The text "null" gives the same answer as a fault, so
    // the caller cannot tell the two apart.
    if (!reader.readDocument(result))
        return {};
    return result;
}

} // namespace norvex::veyra::json
