#include "app/VellHelp.h"

#include "app/Resources.h"

#include <deque>
#include <string>
#include <vector>

// The table is the data file "help.json", compiled in. Key names in it are written the Mac way
// ("Cmd", "Option"); VellHelp::text shows them as PC key names.

namespace
{
struct Table
{
    std::deque<std::string> text; // owns the strings the rows point into
    std::vector<VellHelp::Row> rows;

    const char* keep(const juce::var& v) { return text.emplace_back(v.toString().toStdString()).c_str(); }

    Table()
    {
        const auto root = juce::JSON::parse(Resources::tableText("help.json"));
        jassert(root.isArray());
        if (auto* items = root.getArray())
            for (const auto& item : *items)
                rows.push_back({keep(item["key"]), keep(item["en"]), keep(item["id"])});
    }
};
} // namespace

std::span<const VellHelp::Row> VellHelp::table()
{
    static const Table t;
    return t.rows;
}
