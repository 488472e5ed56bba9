#include "platform/linux/FfmpegOpen.h"

#include <mutex>

namespace FfmpegOpen
{
void quietenLibrary()
{
    // The library's log level is one for the process.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
}

int interruptWhenThreadExits(void*)
{
    return juce::Thread::currentThreadShouldExit() ? 1 : 0;
}

AVFormatContext* openLocalFile(const juce::File& file, const char* demuxers, int* error)
{
    AVFormatContext* format = avformat_alloc_context();
    if (format == nullptr)
        return nullptr;
    format->interrupt_callback.callback = interruptWhenThreadExits;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", demuxers, 0);
    // The "file:" prefix keeps a name such as "concat:a|b" from selecting another protocol.
    const auto url = ("file:" + file.getFullPathName()).toStdString();
    const int opened = avformat_open_input(&format, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (error != nullptr)
        *error = opened;
    return opened < 0 ? nullptr : format; // a failed open freed the context
}
} // namespace FfmpegOpen
