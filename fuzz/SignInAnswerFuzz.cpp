// libFuzzer entry for the sign-in server's answers: a server of the target's own on 127.0.0.1 answers the
// token refresh with the input (its first byte picks the HTTP status, the rest is the body), which the
// account reads as a fresh access token, a rotated refresh token, a rejection that signs the user out or
// nothing. Nothing may crash; a token handed on fits its buffer and ends there.
#include "FuzzTempFolder.h"
#include "jamroom/client/auth/Account.h"
#include "jamroom/client/auth/SignIn.h"
#include "support/LoopbackHttpServer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
LoopbackHttpServer& server()
{
    static LoopbackHttpServer* made = []
    {
        // The rotated tokens the answers carry are written where this run alone keeps files.
        static const FuzzTempFolder temp("sign-in");
        const auto& home = temp.file();
        ::setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::setenv("XDG_CONFIG_HOME", home.getChildFile(".config").getFullPathName().toRawUTF8(), 1);
        ::setenv("XDG_DATA_HOME", home.getChildFile(".local/share").getFullPathName().toRawUTF8(), 1);
        auto* loopback = new LoopbackHttpServer();
        return loopback;
    }();
    return *made;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const int statuses[] = {200, 400, 401, 403, 500, 302};
    auto& loopback = server();
    loopback.set("/token",
                 {statuses[data[0] % 6], std::string(reinterpret_cast<const char*>(data + 1), size - 1)});

    VeyraAuth::Account account({loopback.base(), "http://127.0.0.1:1", {}});
    {
        const juce::ScopedLock guard(account.lock);
        account.refreshToken = "stored-refresh-token";
    }
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    const int length = VeyraAuth::fetchAccessToken(account, buffer, sizeof buffer);
    if (length < -1 || length >= (int) sizeof buffer ||
        (length > 0 && std::strlen(buffer) != (size_t) length))
        __builtin_trap();
    return 0;
}
