// libFuzzer entry for opening a project: any bytes as a ".vellnomi" file are read into scenes or refused
// with a status, never crash, hang or read out of bounds; what is read writes back and reads again, and
// that saved text cut short anywhere inside its elements is refused.
#include "projects/ProjectFile.h"
#include "app/PlistFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ProjectFile::Contents contents;
    ProjectFile::Overfull overfull;
    if (ProjectFile::readBytes(data, size, contents, &overfull) != ProjectFile::ReadStatus::ok)
        return 0;
    // A save of what was opened must open again as a project.
    const auto saved = ProjectFile::toVar(contents.scenes, contents.activeScene, contents.samplePads);
    const auto text = PlistFile::toDocumentText(saved).toStdString();
    ProjectFile::Contents again;
    if (ProjectFile::readBytes(text.data(), text.size(), again) != ProjectFile::ReadStatus::ok)
        __builtin_trap();
    // ... and never opens when it is cut before its last element closes.
    const auto end = text.rfind("</plist>");
    if (end == std::string::npos)
        __builtin_trap();
    for (size_t k = 1; k <= 8; ++k)
        if (ProjectFile::readBytes(text.data(), end * k / 9 + size % 7, again) == ProjectFile::ReadStatus::ok)
            __builtin_trap();
    return 0;
}
