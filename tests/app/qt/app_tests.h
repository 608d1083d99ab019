#pragma once

// Each runs one Qt Test class with the program's arguments.
int RunHelpersTests(int argc, char** argv);
int RunWindowTests(int argc, char** argv);

// Shows the window with the default roster after a Send to a port that goes
// nowhere and saves a picture of it to `path`; returns the exit status.
int SaveWindowPicture(const char* path);
