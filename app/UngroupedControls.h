#pragma once

/** Controls among the toolbar's children that belong to no toolbar group (the Retrospective Record keys):
    they stay hidden whatever groups the user shows. Thread: message */
class UngroupedControls
{
public:
    virtual ~UngroupedControls() = default;
    virtual void hideUngroupedControls() = 0;
};
