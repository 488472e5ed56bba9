/*
 * Runs the language question as an asynchronous dialog and puts the answer into effect. The
 * dialog's callback turns the numeric result into an Answer, applies it, and only then runs the
 * continuation, so whatever that builds already sees the new language. Escape travels as a result
 * of its own, which sets English for the run but never reaches the settings file.
 */
#include "app/LanguageChoice.h"

#include "app/AppPaths.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "engine/OutsideXml.h"

#include <memory>

namespace
{
// The framework's alert window answers Escape with the second button's own result, so dismissing
// would choose Indonesian; this listener sees the key first and reports it apart.
struct EscapeDismisses : juce::KeyListener
{
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override
    {
        if (key != juce::KeyPress(juce::KeyPress::escapeKey) || origin == nullptr)
            return false;
        origin->exitModalState(LanguageChoice::dismissedResult);
        // Returning true consumes the key, so the window's own Escape handling does not run after
        // it.
        return true;
    }
};
} // namespace

LanguageChoice::Answer LanguageChoice::answerFor(int result) noexcept
{
    if (result == dismissedResult)
        return Answer::dismissed;
    // Result 0 is the second button; 1 and any other value that is not -1 give English.
    return result == 0 ? Answer::indonesian : Answer::english;
}

void LanguageChoice::apply(Answer answer)
{
    const bool indonesian = answer == Answer::indonesian;
    Lang::uiLanguage = indonesian ? 1 : 0;
    // Must follow the assignment above, because the mapping is chosen from uiLanguage.
    Lang::installJuceStrings();
    // Leaving before the file is touched keeps "langChosen" as it was.
    if (answer == Answer::dismissed)
        return;

    const auto file = AppPaths::appSettingsFile();
    file.getParentDirectory().createDirectory();
    OutsideXml::prepareForFramework(file);
    juce::PropertiesFile settings(file, AppPaths::appSettingsOptions());
    // With settings that cannot be loaded nothing is stored, but the language set above still
    // holds for this run.
    if (!settings.isValidFile())
        return;
    settings.setValue("helpLang", indonesian ? "id" : "en");
    settings.setValue("langChosen", true);
    settings.saveIfNeeded();
}

void LanguageChoice::ask(std::function<void()> continuation)
{
    const auto options =
        juce::MessageBoxOptions()
            .withIconType(juce::MessageBoxIconType::QuestionIcon)
            .withTitle(Lang::tr("Language / Bahasa"))
            .withMessage(Lang::tr(
                "Choose the language of Tessaro.\nPilih bahasa Tessaro.\n\nYou can change it later in "
                "Setup > Language.\nAnda bisa mengubahnya nanti di Setup > Bahasa (Language)."))
            .withButton(Lang::tr("English"))
            .withButton(Lang::tr("Bahasa Indonesia"));

    // The dialog's answer keeps the listener: it goes with the dialog, after the last key it can see.
    auto escape = std::make_shared<EscapeDismisses>();
    auto* window = DialogUtil::showAsync(options,
                                         [continuation, escape](int result)
                                         {
                                             apply(answerFor(result));
                                             if (continuation)
                                                 continuation();
                                         });
    if (window != nullptr)
        window->addKeyListener(escape.get());
}
