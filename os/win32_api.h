#pragma once

// <windows.h> for this program's own code. It makes some Win32 names macros
// for their ANSI or wide variant, which would rename our members of the same
// name in every file that includes both: ReplaceFile (TFileStore) and
// TextOut (TPageCanvas). Code that means the Win32 call names its variant
// (TextOutW).
#include <windows.h>

#undef ReplaceFile
#undef TextOut
