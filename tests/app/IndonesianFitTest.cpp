// The Indonesian texts fit where the English ones do: a label, button or painted text that shows whole
// in English is not cut with an ellipsis in Indonesian. Both are rendered with the fonts the controls
// use, and every ellipsis painted is traced to the control it lies in.
#include <gtest/gtest.h>

#include "app/Lang.h"
#include "support/LanguageScope.h"
#include "app/TessaroLookAndFeel.h"
#include "engine/IoRouting.h"
#include "mainwindow/MainComponent.h"
#include "projects/wizards/NewTrackWizard.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/RecordingGraphics.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"
#include "support/WizardDriving.h"
#include "support/X11Support.h"

#include <functional>
#include <map>
#include <set>
#include <typeinfo>

namespace
{
/** The path of child indices from the root to the deepest visible component under a point. */
juce::String pathAt(juce::Component& root, juce::Point<int> p, juce::Component** deepest)
{
    juce::String path;
    auto* c = &root;
    for (bool descended = true; descended;)
    {
        descended = false;
        for (int i = c->getNumChildComponents(); --i >= 0;)
        {
            auto* child = c->getChildComponent(i);
            const auto local = child->getLocalPoint(&root, p);
            if (child->isVisible() && child->getLocalBounds().contains(local))
            {
                path << "/" << i;
                c = child;
                descended = true;
                break;
            }
        }
    }
    *deepest = c;
    return path;
}

/** Where a rendered component cut a text with an ellipsis: keyed by the control under the ellipsis and
    the text line it sits on, with a description of the control. */
std::map<juce::String, juce::String> ellipsesIn(juce::Component& root, const juce::String& picture)
{
    RecordedImage shot(root.getWidth(), root.getHeight());
    root.paintEntireComponent(shot.g, true);
    saveArtefact(shot.image, picture);

    // The framework cuts a text with three dots: three dot glyphs in a row, drawn left to right.
    std::map<juce::String, int> dotGlyph; // by typeface name and style
    std::map<juce::String, juce::String> found;
    int run = 0;
    float lastX = 0.0f;
    for (const auto& glyph : shot.glyphs())
    {
        const auto face = glyph.font.getTypefaceName() + "/" + glyph.font.getTypefaceStyle();
        if (dotGlyph.count(face) == 0)
        {
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            glyph.font.getGlyphPositions(".", glyphs, offsets);
            dotGlyph[face] = glyphs.isEmpty() ? -1 : glyphs[0];
        }
        run = glyph.number == dotGlyph[face] && (run == 0 || glyph.at.x > lastX) ? run + 1 : 0;
        lastX = glyph.at.x;
        if (run != 3)
            continue;
        juce::Component* control = nullptr;
        const auto at = glyph.at.toInt();
        const auto key = pathAt(root, at, &control) + " line " + juce::String(at.y / 6);
        juce::String what = control->getTitle().isNotEmpty() ? control->getTitle() : control->getName();
        if (auto* button = dynamic_cast<juce::Button*>(control))
            what = "button \"" + button->getButtonText() + "\"";
        else if (auto* label = dynamic_cast<juce::Label*>(control))
            what = "label \"" + label->getText() + "\"";
        found[key] = what + " at " + at.toString() + " in " + juce::String(typeid(*control).name());
    }
    return found;
}

/** The ellipses the Indonesian picture has where the English one has none. */
std::vector<juce::String> cutOnlyInIndonesian(const std::map<juce::String, juce::String>& english,
                                              const std::map<juce::String, juce::String>& indonesian)
{
    std::vector<juce::String> cut;
    for (const auto& [key, what] : indonesian)
        if (english.count(key) == 0)
            cut.push_back(what);
    return cut;
}

std::map<juce::String, juce::String> mainWindowEllipses(const juce::String& picture)
{
    TempHome home;
    X11Support::tolerateXErrors();
    SessionMain main;
    main.setSize(1600, 900);
    pumpMessagesUntil([&] { return main.getTickCount() >= 2; }, 3000);
    return ellipsesIn(main, picture);
}

/** The ellipses of the dialog that `open` brings up, rendered, before it is closed again. */
std::map<juce::String, juce::String> dialogEllipses(const std::function<void()>& open,
                                                    const juce::String& picture)
{
    X11Support::tolerateXErrors();
    open();
    pumpMessagesUntil(
        [] { return dynamic_cast<juce::DialogWindow*>(juce::Component::getCurrentlyModalComponent()); },
        5000);
    std::map<juce::String, juce::String> found;
    if (auto* dialog = dynamic_cast<juce::DialogWindow*>(juce::Component::getCurrentlyModalComponent()))
    {
        found = ellipsesIn(*dialog->getContentComponent(), picture);
        // The dialog deletes itself once it has left the modal state; it must be gone before its owner.
        juce::Component::SafePointer<juce::Component> open(dialog);
        dialog->exitModalState(0);
        pumpMessagesUntil([&] { return open == nullptr; }, 10000);
    }
    else
        found["no dialog"] = "the dialog did not open";
    return found;
}

std::map<juce::String, juce::String> newChannelWizardEllipses(const juce::String& picture)
{
    TessaroLookAndFeel lf;
    juce::LookAndFeel::setDefaultLookAndFeel(&lf);
    juce::Component anchor;
    NewTrackHooks hooks;
    WizardDriving::lendDeviceChannels(hooks, 8, 8);
    hooks.nextNumber = [](ChannelType) { return 1; };
    auto found = dialogEllipses([&] { launchNewTrackWizard(&anchor, hooks); }, picture);
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    return found;
}

std::map<juce::String, juce::String> newSceneWizardEllipses(const juce::String& picture)
{
    TempHome home;
    X11Support::tolerateXErrors();
    SessionMain main;
    main.setSize(1600, 900);
    return dialogEllipses([&] { main.newScene(); }, picture);
}
/** Renders the view in English and in Indonesian and reports every text cut only in Indonesian. */
void expectCutsOnlyWhereEnglishHasThem(
    const std::function<std::map<juce::String, juce::String>(const juce::String&)>& ellipsesOf,
    const juce::String& picture)
{
    const auto english = ellipsesOf(picture + "-en");
    std::map<juce::String, juce::String> indonesian;
    {
        LanguageScope scope(1);
        indonesian = ellipsesOf(picture + "-id");
    }
    EXPECT_EQ(english.count("no dialog") + indonesian.count("no dialog"), 0u);
    for (const auto& what : cutOnlyInIndonesian(english, indonesian))
        ADD_FAILURE() << "cut only in Indonesian: " << what;
}
} // namespace

// Guards against Indonesian texts cut to a stub ("Bat...") where the English text shows whole.
TEST(IndonesianFit, TheMainWindowAndItsStripsShowWhatTheEnglishOnesShowWhole)
{
    expectCutsOnlyWhereEnglishHasThem(mainWindowEllipses, "fit-main-window");
}

TEST(IndonesianFit, TheNewChannelWizardShowsWhatTheEnglishOneShowsWhole)
{
    expectCutsOnlyWhereEnglishHasThem(newChannelWizardEllipses, "fit-new-channel");
}

TEST(IndonesianFit, TheNewSceneWizardShowsWhatTheEnglishOneShowsWhole)
{
    expectCutsOnlyWhereEnglishHasThem(newSceneWizardEllipses, "fit-new-scene");
}

TEST(IndonesianFit, AnEllipsisIsTracedToTheControlThatCutItsText)
{
    TessaroLookAndFeel lf;
    juce::Component root;
    root.setLookAndFeel(&lf);
    root.setSize(200, 60);
    juce::Label wide, narrow;
    for (auto* label : {&wide, &narrow})
    {
        label->setText("Batalkan", juce::dontSendNotification);
        label->setFont(juce::Font(14.0f));
        label->setMinimumHorizontalScale(1.0f);
        root.addAndMakeVisible(*label);
    }
    wide.setBounds(0, 0, 200, 30);
    narrow.setBounds(0, 30, 34, 30);
    const auto found = ellipsesIn(root, "fit-ellipsis-trace");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found.begin()->second.startsWith("label \"Batalkan\"")) << found.begin()->second;
    EXPECT_TRUE(found.begin()->first.startsWith("/1 ")) << found.begin()->first;
    root.setLookAndFeel(nullptr);
}
