#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BusCompEffect;

/** The bus compressor's gain-reduction meter: a dial from 0 to 20 dB (marks every 2 dB, numbers every
    4 dB) and a needle on a damped spring (6 Hz, damping 0.8) that swings toward the effect's current
    gain reduction. The needle moves by the time that passed, in steps of at most 1/60 s. The effect
    must outlive the face.
    Thread: message
*/
class GrFace : public juce::Component
{
public:
    explicit GrFace(BusCompEffect& effect);
    ~GrFace() override;

    /** Moves the needle for the seconds that passed and repaints; every half second of them the
        accessible description follows the whole decibels of the reduction. */
    void step(double seconds);

    /** The needle's resting angle in degrees for a gain reduction (0 or negative dB): -42 at 0 dB,
        +42 at 20 dB, held at the 24 dB end beyond it. */
    static float targetAngleFor(float gainReductionDb) noexcept;

    float needleAngle() const noexcept { return angle; }

    void paint(juce::Graphics& g) override;

private:
    juce::Point<float> pivot() const noexcept;

    BusCompEffect& effect;
    float angle = -42.0f, velocity = 0.0f;
    double sinceDescription = 0.0;
    int lastDescribedDb = -99;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GrFace)
};
