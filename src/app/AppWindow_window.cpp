/*
 * Opens the main window and gives it an OpenGL context and projection, and hands the program's
 * global objects to the AppWindow overloads that take them as arguments. CreateAppWindow registers
 * the class and creates the window; WM_CREATE then leads through WindowProc and OnCreate to
 * CreateGLContext, which calls SetupPixelFormat first. StartUp makes GL calls as soon as
 * CreateAppWindow returns, so the context has to exist by then. The shared windowRect holds the
 * wanted size before creation, the framed size during it and the client area afterwards.
 * ChangeDisplayMode therefore has to run before CreateAppWindow.
 */
#include "base/AppWindow.h"

#include "platform/GLHeaders.h"

#include <cstring>

#include "app/Globals.h"
#include "base/Logger.h"
#include "base/Texts.h"
#include "platform/DisplayMode.h"
#include "platform/GLContext.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"

namespace {
// The literal is split because a hex escape takes in every hex digit after it: \xf8 directly
// followed by the e would be read as \xf8e.
const char kTextCannotSwitchFullScreen[] =
    "Nemohu p\xf8"
    "epnout na fullscreen p\xf8i zvolen\xe9m rozli\x9a"
    "en\xed";
const char kTextCannotRegisterClass[] = "Unable to register CLASS";
const char kTextCannotCreateWindow[] = "Unable to create main window";
const char kTextChoosePixelFormat[] = "Chyba: ChoosePixelFormat";
const char kTextSetPixelFormat[] = "Chyba: SetPixelFormat";
const char kTextDescribePixelFormat[] = "Chyba: DescribePixelFormat";
const char kTextCreateContext[] = "Chyba: wglCreateContext";
const char kLabelVendor[] = "V\xfdrobce GL implementace:";
const char kLabelRenderer[] = "Jm\xe9no rendereru:";
const char kLabelVersion[] = "\xc8\xedslo verze:";
const char kLabelExtensions[] =
    "Podporovan\xe9 roz\x9a\xed\xf8"
    "en\xed OpenGl:";

// The vertical angle, as gluPerspective takes it; a wider window sees more at the sides. At 4:3
// the horizontal angle is about 75 degrees.
constexpr double kFieldOfViewDegrees = 60.0;

// The log takes the driver's bytes as they are; a missing string logs empty.
const unsigned char* GLString(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? text : reinterpret_cast<const unsigned char*>("");
}

void ReportFailure(Logger* log, const char* text, const char* caption, MessageIcon icon)
{
    Logger::Log(log, text);
    ShowMessageBox(text, caption, icon);
}
}  // namespace

// PollInput takes no arguments, so the program's scene and controllers
// reach the input code from here, the one floor that knows them.
void AppWindow::PollInput() { PollInput(gScene, gPlayerControl); }

// Reads gScene at the time of the call: ReloadScene points it at the fresh scene first, so the
// settings land there.
bool AppWindow::ReadSettings(const char* fileName) { return ReadSettings(fileName, gScene, gFrameTimer); }

bool AppWindow::LoadScenes(const char* fileName, int* refusedScenes)
{
    return LoadScenes(fileName, gScene, refusedScenes);
}

bool AppWindow::ChangeDisplayMode()
{
    // Right and bottom serve as width and height, which holds only while the rectangle still
    // starts at 0, 0. On failure windowStyle stays as it was, and StartUp goes on to create the
    // window.
    if (ChangePlatformDisplayMode(windowRect.right, windowRect.bottom, colourBits)) {
        windowStyle = WS_POPUP;
        return true;
    }
    ShowMessageBox(kTextCannotSwitchFullScreen, nullptr, MessageIcon::None);
    return false;
}

bool AppWindow::CreateAppWindow(InstanceHandle instance, InstanceHandle, const char*, int showCommand)
{
    windowClass = WindowClassInfo{};
    // The window keeps one device context of its own, so the pixel format and the GL context stay
    // tied to it.
    windowClass.style = CS_OWNDC;
    // WindowProc finds its object through gAppWindow, which must be set before the window is
    // created; otherwise WM_CREATE gets the default handling and no context is made.
    windowClass.procedure = WindowProc;
    windowClass.instance = instance;
    windowClass.iconName = title;
    windowClass.cursorName = nullptr;
    windowClass.menuName = title;
    windowClass.className = title;
    if (!RegisterWindowClass(&windowClass)) {
        ReportFailure(log, kTextCannotRegisterClass, nullptr, MessageIcon::None);
        return false;
    }

    // Grows the rectangle by the frame, so left and top can turn negative and the size must be
    // taken as differences. With 8-pixel borders and a 31-pixel top, 800 by 600 becomes -8, -31,
    // 808, 608: a window of 816 by 639.
    AdjustPlatformWindowRect(&windowRect, windowStyle, false);
    WindowHandle created = CreatePlatformWindow(title, title, windowStyle, 0, 0, windowRect.right - windowRect.left,
                                                windowRect.bottom - windowRect.top, instance);
    if (!created) {
        window = nullptr;
        // The class would be left registered under the title, and a second
        // attempt in the same process would then fail on the class.
        UnregisterWindowClass(title);
        ReportFailure(log, kTextCannotCreateWindow, nullptr, MessageIcon::None);
        return false;
    }
    window = created;

    ShowPlatformWindow(window, showCommand);
    UpdatePlatformWindow(window);
    RaisePlatformWindow(window);
    return true;
}

bool AppWindow::SetupPixelFormat(DeviceContextHandle dc)
{
    PixelFormatDescriptor descriptor{};
    descriptor.size = sizeof(PixelFormatDescriptor);
    descriptor.version = 1;
    descriptor.flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.pixelType = PFD_TYPE_RGBA;
    descriptor.colorBits = colourBits;
    descriptor.depthBits = 16;
    descriptor.layerType = PFD_MAIN_PLANE;

    const int format = ChoosePlatformPixelFormat(dc, &descriptor);
    if (format == 0) {
        ReportFailure(log, kTextChoosePixelFormat, kCaptionSad, MessageIcon::Stop);
        return false;
    }
    if (!SetPlatformPixelFormat(dc, format, &descriptor)) {
        ReportFailure(log, kTextSetPixelFormat, kCaptionSad, MessageIcon::Stop);
        return false;
    }
    if (DescribePlatformPixelFormat(dc, format, sizeof descriptor, &descriptor) == 0) {
        ReportFailure(log, kTextDescribePixelFormat, kCaptionSad, MessageIcon::Stop);
        return false;
    }
    return true;
}

void AppWindow::CreateGLContext(DeviceContextHandle dc, int width, int height, float nearDist, float farDist)
{
    if (!SetupPixelFormat(dc))
        PostQuitMessage(0);
    renderingContext = CreateRenderingContext(dc);
    if (!renderingContext)
        ReportFailure(log, kTextCreateContext, kCaptionSad, MessageIcon::Stop);
    MakeRenderingContextCurrent(dc, renderingContext);
    GetPlatformClientRect(window, &windowRect);

    // The perspective is multiplied onto the identity matrix a new context starts with, so none is
    // loaded here.
    glMatrixMode(GL_PROJECTION);
    // A zero height would divide by zero; such a window has nothing to show.
    if (height != 0)
        gluPerspective(kFieldOfViewDegrees, static_cast<double>(width) / static_cast<double>(height), nearDist,
                       farDist);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    Logger::Log(log, kLabelVendor);
    Logger::Log(log, GLString(GL_VENDOR));
    Logger::Log(log, kLabelRenderer);
    Logger::Log(log, GLString(GL_RENDERER));
    Logger::Log(log, kLabelVersion);
    Logger::Log(log, GLString(GL_VERSION));
    Logger::Log(log, kLabelExtensions);
    Logger::Log(log, GLString(GL_EXTENSIONS));
}

// Runs on WM_SIZE and after a reload, whose settings may bring new near and far distances.
void AppWindow::Resize(float nearDist, float farDist)
{
    GetPlatformClientRect(window, &windowRect);
    // Minimised: no aspect exists, and the projection of the restored window
    // is the one worth keeping.
    if (windowRect.bottom == 0)
        return;
    // Converted before dividing: 1024 by 768 gives 1.333, where integer division would give 1.
    const float aspect = static_cast<float>(windowRect.right) / static_cast<float>(windowRect.bottom);
    glMatrixMode(GL_PROJECTION);
    // Without this each resize would multiply a further perspective onto the last.
    glLoadIdentity();
    gluPerspective(kFieldOfViewDegrees, aspect, nearDist, farDist);
    glMatrixMode(GL_MODELVIEW);
}
