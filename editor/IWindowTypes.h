#pragma once
// The Win32 handle types the editor's interface names. On Windows they come
// from <windows.h>; natively they are opaque pointer types that nothing
// dereferences, so the portable parts compile unchanged.

#ifdef _WIN32
#include <windows.h>
#else
struct HWND__;
struct HDC__;
struct HINSTANCE__;
struct HFONT__;
using HWND = HWND__*;
using HDC = HDC__*;
using HINSTANCE = HINSTANCE__*;
using HFONT = HFONT__*;
#endif
