// The jam-room library has no framework and so no framework spin lock; the lock counter's wrapper of
// that lock's waiting entry still needs the entry it forwards to, which nothing here ever calls.
extern "C" void __real__ZNK4juce8SpinLock5enterEv(const void*) {}
