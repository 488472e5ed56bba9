// The process entry: the framework's application runner creates the application object.
#include "mainwindow/TessaroApplication.h"

START_JUCE_APPLICATION(TessaroApplication)
