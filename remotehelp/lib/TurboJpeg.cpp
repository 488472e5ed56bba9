/*
 * Maps parameter-by-parameter TurboJPEG calls onto the older library interface, which wants
 * quality, chroma and flags as arguments of each call. tj3Init fixes a handle as compressor or
 * decompressor, tj3Set stores values in it, and the compress and decompress calls pass them on. A
 * handle used in the wrong direction is refused with -1 before the library is reached. Nothing
 * here locks, so one handle must not be used by two threads at once.
 */
#include "remotehelp/lib/TurboJpeg.h"

#include <turbojpeg.h>

#include <climits>

namespace norvex::veyra::help::tj3
{

struct Handle
{
    tjhandle library = nullptr;
    bool compress = true;
    int quality = 75;
    int subsamp = TJSAMP_444;
    bool fastDct = false;
    bool fastUpsample = false;
    // Both stay 0 until tj3DecompressHeader succeeds, and they keep the last good values when a
    // later header fails.
    int jpegWidth = 0, jpegHeight = 0;

    int flags() const { return (fastDct ? TJFLAG_FASTDCT : 0) | (fastUpsample ? TJFLAG_FASTUPSAMPLE : 0); }
};

// Any value other than TJINIT_COMPRESS gives a decompressor.
Handle* tj3Init(int init)
{
    const bool compress = init == TJINIT_COMPRESS;
    tjhandle library = compress ? tjInitCompress() : tjInitDecompress();
    if (library == nullptr)
        return nullptr;
    auto* h = new Handle;
    h->library = library;
    h->compress = compress;
    return h;
}

void tj3Destroy(Handle* handle)
{
    if (handle == nullptr)
        return;
    tjDestroy(handle->library);
    delete handle;
}

// A refused value leaves the earlier setting in place: quality 0 or 101 returns -1 and the next
// compression still uses the old quality.
int tj3Set(Handle* handle, int param, int value)
{
    if (handle == nullptr)
        return -1;
    switch (param)
    {
        case TJPARAM_QUALITY:
            if (value < 1 || value > 100)
                return -1;
            handle->quality = value;
            return 0;
        case TJPARAM_SUBSAMP:
            if (value < 0 || value >= TJ_NUMSAMP)
                return -1;
            handle->subsamp = value;
            return 0;
        case TJPARAM_FASTDCT:
            handle->fastDct = value != 0;
            return 0;
        case TJPARAM_FASTUPSAMPLE:
            handle->fastUpsample = value != 0;
            return 0;
        default:
            return -1;
    }
}

int tj3Get(Handle* handle, int param)
{
    if (handle == nullptr)
        return -1;
    switch (param)
    {
        case TJPARAM_QUALITY:
            return handle->quality;
        case TJPARAM_SUBSAMP:
            return handle->subsamp;
        case TJPARAM_FASTDCT:
            return handle->fastDct ? 1 : 0;
        case TJPARAM_FASTUPSAMPLE:
            return handle->fastUpsample ? 1 : 0;
        case TJPARAM_JPEGWIDTH:
            return handle->jpegWidth;
        case TJPARAM_JPEGHEIGHT:
            return handle->jpegHeight;
        default:
            return -1;
    }
}

int tj3Compress8(Handle* handle, const uint8_t* pixels, int width, int pitch, int height, int pixelFormat,
                 uint8_t** jpeg, size_t* size)
{
    if (handle == nullptr || !handle->compress || jpeg == nullptr || size == nullptr)
        return -1;
    // The older call takes the size as unsigned long, both in and out, so a local carries it. It
    // is copied back even when the call fails.
    unsigned long n = (unsigned long) *size;
    const int r = tjCompress2(handle->library, pixels, width, pitch, height, pixelFormat, jpeg, &n,
                              handle->subsamp, handle->quality, handle->flags());
    *size = size_t(n);
    return r == 0 ? 0 : -1;
}

int tj3DecompressHeader(Handle* handle, const uint8_t* jpeg, size_t size)
{
    // The size test matters where unsigned long is narrower than size_t: the cast below would
    // otherwise cut the length short.
    if (handle == nullptr || handle->compress || jpeg == nullptr || size == 0 || size > ULONG_MAX)
        return -1;
    int w = 0, h = 0, subsamp = 0, colourspace = 0;
    if (tjDecompressHeader3(handle->library, jpeg, (unsigned long) size, &w, &h, &subsamp, &colourspace) != 0)
        return -1;
    handle->jpegWidth = w;
    handle->jpegHeight = h;
    return 0;
}

int tj3Decompress8(Handle* handle, const uint8_t* jpeg, size_t size, uint8_t* pixels, int pitch,
                   int pixelFormat)
{
    if (handle == nullptr || handle->compress || jpeg == nullptr || size == 0 || size > ULONG_MAX)
        return -1;
    // A width and height of 0 ask the older call for the image's own size, which it reads from the header
    // it parses anyway, so the header is not read a second time here.
    return tjDecompress2(handle->library, jpeg, (unsigned long) size, pixels, 0, pitch, 0, pixelFormat,
                         handle->flags()) == 0
               ? 0
               : -1;
}

// Zero must be refused for width and height, because the library reads 0 as "the image's own
// size", and the limit on what is written to pixels would be gone.
int tj3DecompressSized(Handle* handle, const uint8_t* jpeg, size_t size, uint8_t* pixels, int width,
                       int pitch, int height, int pixelFormat)
{
    if (handle == nullptr || handle->compress || jpeg == nullptr || size == 0 || size > ULONG_MAX ||
        width < 1 || height < 1)
        return -1;
    return tjDecompress2(handle->library, jpeg, (unsigned long) size, pixels, width, pitch, height,
                         pixelFormat, handle->flags()) == 0
               ? 0
               : -1;
}

// Output that the library allocated has to come back through its own allocator, not through free
// or delete.
void tj3Free(void* buffer)
{
    tjFree(static_cast<unsigned char*>(buffer));
}

} // namespace norvex::veyra::help::tj3
