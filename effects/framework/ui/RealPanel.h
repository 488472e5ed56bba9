#pragma once

#include "effects/framework/EffectEdit.h"
#include "effects/framework/ui/PanelBase.h"

#include <memory>
#include <vector>

class FxChainModel;

/** The panel that hosts an inner effect's own editor, scaled to the slot's width. Whatever the user
    changes in that editor is copied into the chain's parameters and per-kind state, which the chain
    treats as the truth and would otherwise write back over the edit, as each change is made: the panel
    hears the inner effect's write path, and a gesture there is a gesture on the chain.
    Thread: message
*/
class RealPanel : public PanelBase, private EffectEdit::Listener
{
public:
    RealPanel(FxChainModel& model, int type);
    ~RealPanel() override;

    /** Makes the editor anew. */
    void rebuild();
    /** For the EQ: rebuilds when the EQ mode differs from the one the editor was made for. */
    bool rebuildIfEqModeChanged();

    /** Copies every value of the inner effect that moved since the last copy into the chain. */
    void mirror();
    int heightForWidth(int width) override;
    void resized() override;

    juce::Component* getEditor() const noexcept { return editor.get(); }

private:
    void parameterChanged(InsertEffect& changed, int index, EffectEdit::Source) override;
    void gestureChanged(InsertEffect& changed, int index, bool began) override;
    void effectsMoved() override;

    FxChainModel& model;
    /** The inner effect the editor was made for. */
    InsertEffect* shown = nullptr;
    std::unique_ptr<juce::Component> editor;
    std::vector<float> lastValues;
    int naturalWidth = 0, naturalHeight = 0;
    bool builtDynamic = false;
    /** In the hub of the inner effect shown. */
    EffectEdit::Membership membership{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RealPanel)
};
