#pragma once

// The application title: the task bar's and every error box's caption.
inline constexpr char16_t kApplicationTitle[] = u"Orvessa";
