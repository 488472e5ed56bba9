// libFuzzer entry for the jam-room service's messages as the library's JSON reader takes them: any bytes
// give a document or null, never a crash, deep recursion or unbounded memory; a document writes a text
// that reads back to the same document (numbers to the nine significant digits the writer keeps).
#include "wire/Json.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace json = norvex::veyra::json;

namespace
{
/** Walks the document as the lobby and the room transport read it. */
void visit(const json::Value& value)
{
    (void) value.asBool(false);
    (void) value.asNumber(0.0);
    (void) value.asString("");
    (void) value.get("type").asString("");
    for (const auto& element : value.elements)
        visit(element);
    for (const auto& [key, member] : value.members)
        visit(member);
}

bool sameDocument(const json::Value& a, const json::Value& b)
{
    if (a.kind != b.kind || a.text != b.text || a.elements.size() != b.elements.size() ||
        a.members.size() != b.members.size())
        return false;
    if (a.kind == json::Value::boolean && a.flag != b.flag)
        return false;
    if (a.kind == json::Value::number && !(std::fabs(a.num - b.num) <= 1e-8 * std::fabs(a.num) + 1e-300))
        return false;
    for (size_t i = 0; i < a.elements.size(); ++i)
        if (!sameDocument(a.elements[i], b.elements[i]))
            return false;
    for (auto x = a.members.begin(), y = b.members.begin(); x != a.members.end(); ++x, ++y)
        if (x->first != y->first || !sameDocument(x->second, y->second))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The socket hands over a received text frame's bytes as they came.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto message = json::Value::parse(text);
    visit(message);
    if (!sameDocument(json::Value::parse(message.write()), message))
        __builtin_trap();
    return 0;
}
