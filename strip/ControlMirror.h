#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** A control's value (a button's toggle state, a box's chosen id) that also keeps a plain copy in its
    owner: the strip's tick reads some forty of them thirty times a second, and reading the copy beside
    the strip's other state costs far less than reaching through each control's value object. Writes,
    listeners and their notification behave as those of a plain value. The owner detaches the copy
    before it goes. Thread: message. */
class ControlMirror : public juce::Value::ValueSource
{
public:
    /** Takes the control's present value; asFlag keeps the copy as a toggle state (0 or 1), else as a
        whole number. */
    ControlMirror(const juce::var& initial, int& copy, bool asFlag)
        : value(initial), target(&copy), flag(asFlag)
    {
        write();
    }

    juce::var getValue() const override { return value; }

    void setValue(const juce::var& newValue) override
    {
        if (newValue.equalsWithSameType(value))
            return;
        value = newValue;
        write();
        sendChangeMessage(false);
    }

    /** The copy's owner goes: the value lives on for whoever still holds it, without the copy. */
    void detach() noexcept { target = nullptr; }

    /** Makes the control's value object this mirror (keeping its listeners). */
    static juce::ReferenceCountedObjectPtr<ControlMirror> attach(juce::Value& controlValue, int& copy,
                                                                 bool asFlag)
    {
        juce::ReferenceCountedObjectPtr<ControlMirror> mirror(
            new ControlMirror(controlValue.getValue(), copy, asFlag));
        controlValue.referTo(juce::Value(mirror.get()));
        return mirror;
    }

private:
    void write() noexcept
    {
        if (target != nullptr)
            *target = flag ? ((bool) value ? 1 : 0) : (int) value;
    }

    juce::var value;
    int* target;
    const bool flag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ControlMirror)
};
