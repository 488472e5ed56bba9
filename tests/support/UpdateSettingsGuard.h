#pragma once

#include "app/Ota.h"

/** Restores the process-wide update settings at the end of a test. */
struct UpdateSettingsGuard
{
    UpdateSettingsGuard() : saved(Ota::settings()) {}
    ~UpdateSettingsGuard() { Ota::settings() = saved; }

    const Ota::Settings saved;
};
