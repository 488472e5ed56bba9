#pragma once

#include "app/Lang.h"

#include <span>

/** The translation tables that Lang::buildDictionary applies, in their fixed order, read once from
    the embedded data file "lang-id.json" and kept unchanged for the life of the process.

    Thread: any (built on first use, read-only afterwards)
*/
namespace LangTables
{
/** The pair tables applied before the fixed pairs and kept terms (steps one to three), in order. */
std::span<const std::span<const Lang::Pair>> beforeKeptTerms();

/** The pair tables applied after the kept terms (they may translate a kept term), in order. */
std::span<const std::span<const Lang::Pair>> afterKeptTerms();

/** The four fixed pairs: the language texts and the language-change message. */
std::span<const Lang::Pair> fixedPairs();

/** Effect names, captions and units that stay English in Indonesian mode. */
std::span<const char* const> keptTerms();

/** The framework's own texts (standard buttons, colour selector, plug-in list), in order. */
std::span<const Lang::Pair> frameworkPairs();
} // namespace LangTables
