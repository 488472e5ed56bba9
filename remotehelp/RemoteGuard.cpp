#include "remotehelp/RemoteGuard.h"

RemoteGuard& RemoteGuard::get()
{
    static RemoteGuard guard;
    return guard;
}
