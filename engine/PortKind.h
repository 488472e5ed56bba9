#pragma once

namespace IoPorts
{
/** The ports that carry names of their own, with the key prefixes "im", "ip", "om", "op", "b" and "g".
    The numbers are part of the stored name keys, so they never change; the id table of `IoRouting`
    says which ids name which port. `IoNames` takes them in as its own (`IoNames::bus`). */
enum PortKind
{
    noPort = -1,
    inputMono = 0,
    inputPair = 1,
    outputMono = 2,
    outputPair = 3,
    bus = 4,
    group = 5
};
} // namespace IoPorts
