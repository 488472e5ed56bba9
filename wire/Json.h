#pragma once

#include <map>
#include <string>
#include <vector>

namespace norvex::veyra::json
{

/** The JSON document of the jam-room and remote-help libraries: what they read from the service and what
    they write back.

    One value carries every member at once and its kind says which one counts. Reading is bounded
    (1 MiB of text, 16 levels of nesting), never throws and answers null on any fault; writing has no
    whitespace and writes object members in byte order of their keys. Numbers are read and written the
    same way whatever the process's locale is.
*/
class Value
{
public:
    enum Kind : int
    {
        null = 0,
        boolean = 1,
        number = 2,
        string = 3,
        array = 4,
        object = 5
    };

    static constexpr size_t maxTextBytes = 1048576;
    static constexpr int maxDepth = 16;

    Value() = default;
    Value(bool b) : kind(boolean), flag(b ? 1 : 0) {}
    Value(double x) : kind(number), num(x) {}
    Value(int x) : kind(number), num(x) {}
    Value(const char* s) : kind(string), text(s != nullptr ? s : "") {}
    Value(std::string&& s) : kind(string), text(std::move(s)) {}
    Value(const std::string& s) : kind(string), text(s) {}

    Value(const Value&) = default;
    Value& operator=(const Value&) = default;
    Value(Value&& other) noexcept;
    Value& operator=(Value&& other) noexcept;

    /** The member of that key when this is an object holding it, else the shared null value. Thread: any. */
    const Value& get(const std::string& key) const;
    /** Makes this an object and stores the member, replacing one of the same key. */
    Value& set(const std::string& key, Value v);
    /** Makes this an array and appends the element. */
    void push(Value v);

    bool asBool(bool def) const { return kind == boolean ? flag != 0 : def; }
    double asNumber(double def) const { return kind == number ? num : def; }
    std::string asString(const std::string& def) const { return kind == string ? text : def; }

    std::string write() const;
    /** The value the text holds, or null for any fault. Thread: any. */
    static Value parse(const std::string& text);

    int kind = null;
    int flag = 0;
    double num = 0.0;
    std::string text;
    std::vector<Value> elements;
    std::map<std::string, Value> members;

private:
    void writeTo(std::string& out) const;
};

/** A number read from the other side as a whole number, toward zero: `fallback` when the value is not a
    number, not finite or outside the int range, since a cast of such a number is undefined. Every
    whole number taken from a message goes through here. Thread: any. */
int wholeNumber(const Value& v, int fallback);

/** Writes a number the way JSON texts of this library carry it, independent of the locale. */
void writeNumber(double x, std::string& out);

} // namespace norvex::veyra::json
