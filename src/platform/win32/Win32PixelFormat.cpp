#include "platform/win32/Win32PixelFormat.h"

namespace {
GLVisual g_visual{8, 8, 8, 0, 16, 0, true};

// The visual's bits are least amounts, as SDL and GLX read them: of the
// formats that offer at least as much, the one with the deepest depth buffer
// (as GLX prefers, so both systems draw with the same depth precision), then
// the least stencil and the fewest colour bits. ChoosePixelFormat's answer,
// the closest to the request, when none is described.
int BestFormat(HDC dc, const PIXELFORMATDESCRIPTOR& request)
{
    PIXELFORMATDESCRIPTOR f{};
    const int count = DescribePixelFormat(dc, 1, sizeof f, &f);
    int best = 0;
    PIXELFORMATDESCRIPTOR chosen{};
    const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    for (int i = 1; i <= count; ++i) {
        if (!DescribePixelFormat(dc, i, sizeof f, &f))
            continue;
        if ((f.dwFlags & needed) != needed || f.iPixelType != PFD_TYPE_RGBA ||
            ((f.dwFlags & PFD_DOUBLEBUFFER) != 0) != ((request.dwFlags & PFD_DOUBLEBUFFER) != 0) ||
            f.cRedBits < request.cRedBits || f.cGreenBits < request.cGreenBits || f.cBlueBits < request.cBlueBits ||
            f.cAlphaBits < request.cAlphaBits || f.cDepthBits < request.cDepthBits ||
            f.cStencilBits < request.cStencilBits)
            continue;
        const bool better = best == 0 || f.cDepthBits > chosen.cDepthBits ||
                            (f.cDepthBits == chosen.cDepthBits &&
                             (f.cStencilBits < chosen.cStencilBits ||
                              (f.cStencilBits == chosen.cStencilBits && f.cColorBits < chosen.cColorBits)));
        if (better) {
            best = i;
            chosen = f;
        }
    }
    return best != 0 ? best : ChoosePixelFormat(dc, &request);
}
}  // namespace

void SetWin32Visual(const GLVisual& visual) { g_visual = visual; }

bool SetWin32PixelFormat(HWND native)
{
    // The window class keeps one device context per window, so this one
    // stays the window's for its life.
    HDC dc = GetDC(native);
    if (!dc)
        return false;
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (g_visual.doubleBuffered ? PFD_DOUBLEBUFFER : 0);
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = static_cast<BYTE>(g_visual.redBits + g_visual.greenBits + g_visual.blueBits);
    request.cRedBits = static_cast<BYTE>(g_visual.redBits);
    request.cGreenBits = static_cast<BYTE>(g_visual.greenBits);
    request.cBlueBits = static_cast<BYTE>(g_visual.blueBits);
    request.cAlphaBits = static_cast<BYTE>(g_visual.alphaBits);
    request.cDepthBits = static_cast<BYTE>(g_visual.depthBits);
    request.cStencilBits = static_cast<BYTE>(g_visual.stencilBits);
    request.iLayerType = PFD_MAIN_PLANE;
    const int format = BestFormat(dc, request);
    return format != 0 && SetPixelFormat(dc, format, &request);
}
