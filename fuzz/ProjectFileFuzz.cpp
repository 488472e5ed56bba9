// libFuzzer entry for opening a project: any bytes as a ".vellnomi" file are read into scenes or refused
// with a status, never crash, hang or read out of bounds; what is read writes back and reads again.
#include "projects/ProjectFile.h"
#include "strip/PlistFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto parsed = PlistFile::parseBytes(data, size);
    if (!parsed.ok())
        return 0;
    ProjectFile::Contents contents;
    ProjectFile::Overfull overfull;
    if (ProjectFile::fromVar(parsed.value, contents, &overfull) != ProjectFile::ReadStatus::ok)
        return 0;
    // A save of what was opened must open again as a project.
    const auto saved = ProjectFile::toVar(contents.scenes, contents.activeScene, contents.samplePads);
    ProjectFile::Contents again;
    if (ProjectFile::fromVar(saved, again) != ProjectFile::ReadStatus::ok)
        __builtin_trap();
    (void) PlistFile::toDocumentText(saved);
    return 0;
}
