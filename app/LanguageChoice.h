#pragma once

#include <functional>

/** The first start's question for the user-interface language ("Language / Bahasa").
    Thread: message
*/
namespace LanguageChoice
{
/** What the user did with the dialog. */
enum class Answer
{
    english,
    indonesian,
    /** Escape: English for this run, and the question comes again at the next start. */
    dismissed
};

/** The answer for the dialog's result (1 the first button, 0 the second, -1 dismissed). */
Answer answerFor(int result) noexcept;

/** Shows the dialog; once answered, sets the language, stores a real choice in the application
    settings and runs the continuation. */
void ask(std::function<void()> continuation);

/** Applies an answer as the dialog does (language, framework strings, settings). */
void apply(Answer answer);

/** The result the dialog reports when it is dismissed with Escape. */
inline constexpr int dismissedResult = -1;
} // namespace LanguageChoice
