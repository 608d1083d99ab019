#pragma once

// The application title: the task bar's and every error box's caption.
inline constexpr char kApplicationTitle[] = "Orvessa";

// Names the application and gives it its icon; after QApplication exists.
// Leaves the display name unset, so that window titles get nothing added.
void SetUpApplication();
