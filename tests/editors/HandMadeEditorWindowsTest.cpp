#include <gtest/gtest.h>

#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "effects/dynamics-eq/EffectRegistry.h"
#include "effects/editors/StudioPreampEditor.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/BypassFrame.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/framework/ui/EffectWindow.h"
#include "support/MessagePump.h"
#include "support/ThemeGuard.h"
#include "support/WindowManager.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

#include <functional>
#include <memory>

namespace
{
/** One hand-made editor: its type id, whether the factory's editor is of its class, and how to bring
    it to a state worth looking at (live values set on the effect, the editor's timer run). */
struct EditorCase
{
    int typeId;
    std::function<bool(juce::Component*)> isItsEditor;
    std::function<void(InsertEffect&, juce::Component&)> liven;
};

template <typename Editor> bool isA(juce::Component* c)
{
    return dynamic_cast<Editor*>(c) != nullptr;
}

std::vector<EditorCase> editorCases()
{
    return {
        {121, isA<StudioPreampEditor>,
         [](InsertEffect& fx, juce::Component& c)
         {
             auto& e = static_cast<StudioPreampEditor&>(c);
             fx.setParam(1, 55.0f);
             fx.meterValue1.store(12.0f);
             for (int i = 0; i < 20; ++i)
                 e.timerCallback();
         }},
    };
}

class HandMadeEditorWindows : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (X11Support::hasDisplay())
            wm = std::make_unique<ScopedWindowManager>();
    }
    static void TearDownTestSuite() { wm.reset(); }

    void SetUp() override
    {
        if (wm == nullptr || !wm->available())
            GTEST_SKIP() << "no display with a window manager";
    }

    static inline std::unique_ptr<ScopedWindowManager> wm;
};
} // namespace

TEST_F(HandMadeEditorWindows, EachOpensInItsEffectWindowInTwoThemes)
{
    ThemeGuard guard;
    TessaroLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    const auto presets = Theme::builtInPresets();
    std::vector<Theme::Entry> themes{presets[1]};
    for (const auto& p : presets)
    {
        Theme::apply(p.values);
        if (ThemeUtil::isLightTheme())
        {
            themes.push_back(p);
            break;
        }
    }
    ASSERT_EQ(themes.size(), 2u) << "a light preset to show beside the classic theme";

    const auto folder = juce::File(TESSARO_ARTEFACT_DIR).getChildFile("effect-editors");
    ASSERT_TRUE(folder.createDirectory());
    for (const auto& theme : themes)
    {
        Theme::apply(theme.values);
        lookAndFeel.applyThemeColours();
        for (const auto& c : editorCases())
        {
            auto effect = createEffect(c.typeId);
            ASSERT_NE(effect, nullptr) << c.typeId;
            auto* editor = createEffectEditor(*effect);
            ASSERT_TRUE(c.isItsEditor(editor)) << effect->name();
            const juce::Rectangle<int> natural = editor->getLocalBounds();
            bool bypassed = false;
            EffectWindow window(
                "Audio 1 - " + effect->name(), editor, [] {}, [&] { return bypassed; },
                [&](bool b) { bypassed = b; }, nullptr, effect.get());
            ASSERT_TRUE(WindowSettling::waitUntilFramed(window)) << effect->name();
            auto* frame = window.frame();
            ASSERT_NE(frame, nullptr);
            ASSERT_EQ(frame->getEditor(), editor) << "the window shows the factory's editor";
            EXPECT_EQ(frame->naturalWidth(), (float) natural.getWidth()) << effect->name();

            c.liven(*effect, *editor);
            const auto image = frame->createComponentSnapshot(frame->getLocalBounds(), true, 1.0f);
            const auto file = folder.getChildFile(effect->name().replaceCharacter(' ', '_') + "-" +
                                                  theme.name.replaceCharacter(' ', '_') + ".png");
            file.deleteFile();
            juce::FileOutputStream stream(file);
            ASSERT_TRUE(stream.openedOk());
            ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream)) << file.getFullPathName();
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}
