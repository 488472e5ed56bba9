// Never compiled: the timed-stop check, pointed at this file, has to name the call below.
void stopWithALimit(juce::Thread& thread)
{
    thread.stopThread(2000);
}
