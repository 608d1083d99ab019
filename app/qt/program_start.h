#pragma once

// Names the application and gives it its icon; after QApplication exists.
// Leaves the display name unset, so that window titles get nothing added.
void SetUpApplication();
