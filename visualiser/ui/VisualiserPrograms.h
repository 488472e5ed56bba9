#pragma once

#include "visualiser/VisualiserFrame.h"

#include <juce_opengl/juce_opengl.h>

#include <memory>

namespace VisualiserUi
{
/** The two drawing programs of the visualiser's sixteen pictures (A: modes 0 to 3, B: modes 4 to 15)
    and the quad they are drawn on. A program whose stages do not compile or link is dropped, and its
    modes then show only the clear colour.
    Thread: the OpenGL render thread of the context given to `create`.
*/
class Programs
{
public:
    /** The dark colour every frame starts from, 0xff07080b. */
    static const juce::Colour clearColour;

    /** Compiles both programs and makes the quad buffer. */
    void create(juce::OpenGLContext& context);
    /** Clears a viewport of vw x vh pixels and draws the uniforms' mode over it. */
    void draw(const VisualiserUniforms& uniforms, int vw, int vh);
    /** Frees the programs and the quad buffer while the context is still current. */
    void release();

    bool hasProgramA() const noexcept { return programA != nullptr; }
    bool hasProgramB() const noexcept { return programB != nullptr; }

    /** The shared vertex stage and the two fragment stages, in the classic dialect. */
    static juce::String vertexSource();
    static juce::String fragmentSourceA();
    static juce::String fragmentSourceB();

private:
    std::unique_ptr<juce::OpenGLShaderProgram> build(juce::OpenGLContext& context,
                                                     const juce::String& fragment);

    std::unique_ptr<juce::OpenGLShaderProgram> programA, programB;
    GLuint quad = 0;
};
} // namespace VisualiserUi
