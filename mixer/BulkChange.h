#pragma once

/** The depth of the operations that are changing many strips of one mixer at once (applying a scene,
    importing channels, moving every strip's hardware ids, making a sum bus, pasting or resetting a
    section on several strips). While it is above 0 the mixer's strips defer their picker rebuilds and
    skip the refresh of the shared routing lists; the operation refreshes once at its end. Each mixer
    model has its own (`MixerModel::bulkChange`), so one mixer's operation never holds back another's.
    Thread: message
*/
class BulkChange
{
public:
    void begin() noexcept { ++depth; }
    void end() noexcept { --depth; }
    bool active() const noexcept { return depth > 0; }

    /** Raises the depth for its lifetime, so an exception still lowers it. */
    class Scope
    {
    public:
        explicit Scope(BulkChange& change) : raised(change) { raised.begin(); }
        ~Scope() { raised.end(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        BulkChange& raised;
    };

private:
    int depth = 0;
};
