// Linked into the test binaries of the address-sanitizer build alone. The leak check runs when the
// process ends, and it names a frame only through a library that is still loaded then. Mesa's driver,
// which the framework's OpenGL context opens, is unloaded with the last context: its frames then read
// as an unknown module, and what its globals still held for the rest of the process (the processor
// details its one-time detection keeps) read as lost. Libraries stay loaded until the process ends
// instead, as they do for a program that never closes them: the check sees what loaded code still
// reaches, and a report names each frame's library.
//
// This definition in the executable comes before the C library's (and the sanitizer runtime's) for
// every library that unloads another. Closing an open handle never fails.
extern "C" int dlclose(void* handle)
{
    return handle != nullptr ? 0 : -1;
}
