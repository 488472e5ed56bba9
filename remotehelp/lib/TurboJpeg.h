#pragma once

#include <cstddef>
#include <cstdint>

namespace norvex::veyra::help::tj3
{

/** The TurboJPEG 3 calls the picture path uses, on Debian's TurboJPEG 2 library.

    A handle keeps the parameters that version 3 sets one by one (quality, chroma, fast DCT, fast
    upsampling) and the size of the last header read, and passes them to the older calls that take them as
    arguments. Pixel formats and chroma values are the library's own (TJPF_BGRA, TJSAMP_444, TJSAMP_420).
*/
struct Handle;

enum Init
{
    TJINIT_COMPRESS = 0,
    TJINIT_DECOMPRESS = 1
};

enum Param
{
    TJPARAM_QUALITY,
    TJPARAM_SUBSAMP,
    TJPARAM_FASTDCT,
    TJPARAM_FASTUPSAMPLE,
    TJPARAM_JPEGWIDTH,
    TJPARAM_JPEGHEIGHT
};

/** A new handle, or null when the library could not make one. Thread: any (one handle, one thread). */
Handle* tj3Init(int init);
void tj3Destroy(Handle* handle);
/** 0 when the parameter was taken, -1 for an unknown one or a read-only one. */
int tj3Set(Handle* handle, int param, int value);
/** The parameter's value; -1 for an unknown one. */
int tj3Get(Handle* handle, int param);
/** Compresses; *jpeg null with *size 0 lets the library allocate the output, which tj3Free releases. */
int tj3Compress8(Handle* handle, const uint8_t* pixels, int width, int pitch, int height, int pixelFormat,
                 uint8_t** jpeg, size_t* size);
/** Reads the header; the image size is then read with TJPARAM_JPEGWIDTH and TJPARAM_JPEGHEIGHT. */
int tj3DecompressHeader(Handle* handle, const uint8_t* jpeg, size_t size);
/** Decompresses the whole image at its own size into pixels. Unlike version 3 it leaves the image size
    parameters as the last tj3DecompressHeader set them. */
int tj3Decompress8(Handle* handle, const uint8_t* jpeg, size_t size, uint8_t* pixels, int pitch,
                   int pixelFormat);
/** Decompresses an image that its header says is width x height, reading that header as it goes (once,
    where tj3DecompressHeader and tj3Decompress8 read it twice). The older call writes at most width x
    height pixels whatever the header holds: an image that is larger after all comes out scaled down to fit,
    or not at all. Not a version 3 call: it stands for the pair where the size is known beforehand. */
int tj3DecompressSized(Handle* handle, const uint8_t* jpeg, size_t size, uint8_t* pixels, int width,
                       int pitch, int height, int pixelFormat);
void tj3Free(void* buffer);

} // namespace norvex::veyra::help::tj3
