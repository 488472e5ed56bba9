#include "app/LangTables.h"

#include "app/Resources.h"

#include <deque>
#include <string>
#include <vector>

// The tables are the data file "lang-id.json", compiled in. Its English keys are the program's own
// texts and fragments, byte for byte: callers join fragments, so leading and trailing blanks, line
// feeds and punctuation belong to the key.

namespace
{
using Lang::Pair;

struct Tables
{
    std::deque<std::string> text; // owns every string the pairs point into; a deque never moves them
    std::vector<Pair> fixed, framework;
    std::vector<const char*> kept;
    std::deque<std::vector<Pair>> before, after;
    std::vector<std::span<const Pair>> beforeSpans, afterSpans;

    const char* keep(const juce::var& v) { return text.emplace_back(v.toString().toStdString()).c_str(); }

    std::vector<Pair> pairs(const juce::var& list)
    {
        std::vector<Pair> out;
        if (auto* rows = list.getArray())
            for (const auto& row : *rows)
                if (row.isArray() && row.size() == 2)
                    out.push_back({keep(row[0]), keep(row[1])});
        return out;
    }

    void tables(const juce::var& list, std::deque<std::vector<Pair>>& storage,
                std::vector<std::span<const Pair>>& spans)
    {
        if (auto* items = list.getArray())
            for (const auto& item : *items)
                spans.emplace_back(storage.emplace_back(pairs(item)));
    }

    Tables()
    {
        const auto root = juce::JSON::parse(Resources::tableText("lang-id.json"));
        jassert(root.isObject());
        fixed = pairs(root["fixed"]);
        framework = pairs(root["framework"]);
        if (auto* terms = root["kept"].getArray())
            for (const auto& term : *terms)
                kept.push_back(keep(term));
        tables(root["beforeKeptTerms"], before, beforeSpans);
        tables(root["afterKeptTerms"], after, afterSpans);
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}
} // namespace

std::span<const std::span<const Lang::Pair>> LangTables::beforeKeptTerms()
{
    return tables().beforeSpans;
}

std::span<const std::span<const Lang::Pair>> LangTables::afterKeptTerms()
{
    return tables().afterSpans;
}

std::span<const Lang::Pair> LangTables::fixedPairs()
{
    return tables().fixed;
}

std::span<const char* const> LangTables::keptTerms()
{
    return tables().kept;
}

std::span<const Lang::Pair> LangTables::frameworkPairs()
{
    return tables().framework;
}
