#pragma once

// On Linux Qt names a combo box to a screen reader by its current text,
// whatever name it was given. Once this is installed, a combo box given an
// accessible name of its own is named by it, its text being its value; its
// list and edit part stay its children, and its one action opens the list.
// Installs once, however often called.
void InstallNamedComboAccessible();
