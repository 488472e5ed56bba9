#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <utility>

/** Binds a control's value (a box's chosen id, a button's toggle state, a knob's position) to the mixer
    model: every change the control takes, from the user, from a record it is shown or from program code,
    is handed to the writer at once, which puts it into the model's value of the channel. The model's
    record is then made from the model's values, never by reading the control. Listeners and their
    notification behave as those of a plain value. The owner detaches the writer before it goes.
    Thread: message. */
class ModelBinding : public juce::Value::ValueSource
{
public:
    using Writer = std::function<void(const juce::var& value)>;

    /** Takes the control's present value and hands it to the writer once. */
    ModelBinding(const juce::var& initial, Writer writer) : value(initial), take(std::move(writer))
    {
        if (take)
            take(value);
    }

    juce::var getValue() const override { return value; }

    void setValue(const juce::var& newValue) override
    {
        if (newValue.equalsWithSameType(value))
            return;
        value = newValue;
        if (take)
            take(value);
        sendChangeMessage(false);
    }

    /** The model's side goes: the value lives on for whoever still holds it, written nowhere. */
    void detach() noexcept { take = nullptr; }

    /** Makes the control's value object a binding (keeping its listeners). */
    static juce::ReferenceCountedObjectPtr<ModelBinding> attach(juce::Value& controlValue, Writer writer)
    {
        juce::ReferenceCountedObjectPtr<ModelBinding> binding(
            new ModelBinding(controlValue.getValue(), std::move(writer)));
        controlValue.referTo(juce::Value(binding.get()));
        return binding;
    }

private:
    juce::var value;
    Writer take;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModelBinding)
};
