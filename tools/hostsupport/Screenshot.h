#pragma once
// Copies what a window shows on screen (its client area, children included)
// into a PNG file.

#include <windows.h>

#include <string>

// false with *error saying why when the window cannot be read or the file written.
bool CaptureWindowPng(HWND window, const std::string& path, std::string* error);
