#pragma once

#include "effects/displays/Visual.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/EffectCatalogue.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/EffectUi.h"
#include "support/EffectBlocks.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

/** Small helpers of the display tests: real effects, parameters by name, signals and renders. */
namespace VisualTestKit
{
inline constexpr double rate = 48000.0;

inline std::unique_ptr<InsertEffect> preparedEffect(int typeId)
{
    auto fx = createEffect(typeId);
    fx->prepare(rate, 128);
    return fx;
}

/** The effect of the type as a user gets it: the effect, or the catalogue's placeholder of a kind
    that is only reserved (its parameters then have other names). */
inline std::unique_ptr<InsertEffect> catalogueEffect(int typeId)
{
    if (auto fx = createEffect(typeId))
        return fx;
    for (int i = 0; i < EffectCatalogue::numKinds; ++i)
        if (EffectCatalogue::typeIdAt(i) == typeId)
            return createCatalogueEffect(i);
    return nullptr;
}

inline int paramIndex(const InsertEffect& fx, const char* name)
{
    for (int i = 0; i < fx.numParams(); ++i)
        if (juce::String(fx.paramInfo(i).name) == name)
            return i;
    ADD_FAILURE() << "no parameter " << name;
    return 0;
}

inline void set(InsertEffect& fx, const char* name, float value)
{
    fx.setParam(paramIndex(fx, name), value);
}

/** A sine of the given peak level in dBFS through the effect for the given time. */
inline EffectBlocks::Output feed(InsertEffect& fx, double levelDb, double seconds, double hz = 1000.0)
{
    const float amplitude = levelDb <= -200.0 ? 0.0f : EffectBlocks::fromDb(levelDb);
    return EffectBlocks::runMono(fx, Signals::sine(hz, rate, (int) (seconds * rate), amplitude));
}

inline juce::Image render(Visual& v, int width, int height)
{
    v.setSize(width, height);
    return v.createComponentSnapshot(v.getLocalBounds(), true, 1.0f);
}

/** The topmost row in the column whose pixel passes the test, within the rows; -1 for none. */
template <typename Test> int topmostRow(const juce::Image& image, int x, juce::Range<int> rows, Test test)
{
    for (int y = rows.getStart(); y < rows.getEnd(); ++y)
        if (test(image.getPixelAt(x, y)))
            return y;
    return -1;
}

/** A pixel close to the colour, alpha ignored. */
inline bool near(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

/** Pixels of the area that pass the test. */
template <typename Test> int countPixels(const juce::Image& image, juce::Rectangle<int> area, Test test)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += test(image.getPixelAt(x, y)) ? 1 : 0;
    return n;
}

/** Clearly not the dark content panel (nor its faint grid). */
inline bool differsFromPanel(juce::Colour c)
{
    const juce::Colour panel(0xff1d1d21);
    return std::abs(c.getRed() - panel.getRed()) + std::abs(c.getGreen() - panel.getGreen()) +
               std::abs(c.getBlue() - panel.getBlue()) >
           60;
}

/** The accent colour of the effect's category. */
inline juce::Colour accentOf(const InsertEffect& fx)
{
    return effectCategoryColour(fx.name());
}

/** A mouse event on the component at a point, with the modifier keys. */
inline juce::MouseEvent mouseAt(juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p,
                            mods.withFlags(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, &c, &c, now, p, now, 1, false);
}
} // namespace VisualTestKit
