#pragma once

/** Whether the open project holds changes that are not saved, which the window's title shows. The
    projects controller answers it. Thread: message */
class ProjectChanges
{
public:
    virtual ~ProjectChanges() = default;
    /** The project holds unsaved changes (or none after a save); the title says so at once. */
    virtual void setChanged(bool isChanged) = 0;
};
