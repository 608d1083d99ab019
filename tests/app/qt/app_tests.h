#pragma once

// Each runs one Qt Test class with the program's arguments.
int RunHelpersTests(int argc, char** argv);
int RunWindowTests(int argc, char** argv);

// Shows the window with the default roster but a line longer than the
// panel shows, after a Send to a port that goes nowhere, and saves a picture
// of it to `path` and, unless null, one of the whole screen to
// `screenPath`; returns the exit status.
int SaveWindowPicture(const char* path, const char* screenPath);
