#pragma once

/** The source and destination ids that lie n places after a channel's own, so that several channels
    made at once can take consecutive ports (In 1, In 2, In 3) instead of the same one. Mono ports step
    to mono ports, pairs to pairs and groups to groups; stepping past the open device's last port (its
    input or output channel count, as the session's hardware counts it) or the last group gives no input
    or no output. Any other kind of id, or a false flag, or n = 0, gives the id back unchanged.

    Thread: any
*/
int ascendingInputId(int firstId, int n, bool ascending, int hardwareInputCount) noexcept;
int ascendingOutputId(int firstId, int n, bool ascending, int hardwareOutputCount) noexcept;
