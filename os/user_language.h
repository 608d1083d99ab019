#pragma once

// The program's messages (Tr, text/message_text.h) in the language the user
// asks for, from the catalogue that comes with the program; English where
// there is none for that language or it cannot be read. Only the
// command-line tool calls this, once, first thing: the window's texts stay
// as they are.
// - Linux: glibc's gettext, as it chooses (LANGUAGE, then LC_ALL,
//   LC_MESSAGES, LANG; LANGUAGE only when the locale is not C), from
//   <program's folder>/../share/locale/LL_CC/LC_MESSAGES/orvessa.mo:
//   /usr/share/locale for /usr/bin, the build's own share/locale in the
//   build tree. The system's error texts (strerror) follow the same locale.
//   Every text comes in UTF-8, whatever the locale's own encoding.
// - Windows: the user's UI language (GetUserDefaultUILanguage), from
//   orvessa-LL_CC.mo, else orvessa-LL.mo, beside the program.
void UseUserLanguage();

// The catalogues' name: orvessa.mo.
inline constexpr char kMessageDomain[] = "orvessa";
