// libFuzzer entry for the property-list reader: any bytes as a file's text must be read or refused,
// never crash, hang or read out of bounds.
#include "app/PlistFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto result = PlistFile::parseBytes(data, size);
    // What is read back must also write: the writer takes every value the reader makes.
    if (result.ok())
        (void) PlistFile::toDocumentText(result.value);
    return 0;
}
