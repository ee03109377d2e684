#pragma once
// OpenGL 1.1 and GLU, for every file that draws. On Windows the GL headers
// declare their functions with the system's calling convention and import
// marker, which they take from <windows.h> unless these are defined first;
// <windows.h> defines macros over names the program uses (WM_SIZE, MessageBox,
// min, max), so only the Win32 files of this folder include it, and the rest
// get the three definitions here. A file that includes <windows.h> does so
// before this header, which then keeps the system's definitions.
#if defined(_WIN32)
#ifndef APIENTRY
#define APIENTRY __stdcall
#endif
#ifndef WINGDIAPI
#define WINGDIAPI __declspec(dllimport)
#endif
#ifndef CALLBACK
#define CALLBACK __stdcall
#endif
#endif

#include <GL/gl.h>
#include <GL/glu.h>
