#pragma once

#include "effects/framework/EffectEdit.h"

/** The edit hub of a session, for effects a test makes on their own: an effect it places tells its
    writes and moves to this hub's listeners, as one in a slot of a session's mixer does. It outlives
    the effects it placed and every listener that joined it. */
struct EditSession
{
    /** Places the effect here; returns it, for chaining at construction. */
    template <typename Effect> Effect& place(Effect& effect)
    {
        effect.useEditHub(&hub);
        return effect;
    }

    EffectEdit::Hub hub;
};

/** A listener that joins the hub of the effect it is given; an effect placed nowhere is placed in a
    hub of the listener's own while it lives, and nowhere again afterwards. */
class JoinedListener : public EffectEdit::Listener
{
public:
    explicit JoinedListener(InsertEffect& effect) : watched(effect)
    {
        if (effect.editHub() == nullptr)
        {
            effect.useEditHub(&own);
            placedHere = true;
        }
        membership.join(effect.editHub());
    }
    ~JoinedListener() override
    {
        membership.join(nullptr);
        if (placedHere)
            watched.useEditHub(nullptr);
    }

private:
    InsertEffect& watched;
    EffectEdit::Hub own;
    bool placedHere = false;
    EffectEdit::Membership membership{*this};
};
