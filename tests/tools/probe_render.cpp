// tovix-probe render [--device DIR] [--width W] [--height H] [--overview] (--proxy URL-OR-FILE | URL-OR-FILE)
// OUT.png: the load of regions (through either road), then the view engine (with --overview the overview
// engine: the page's whole width reduced to the view's) paints the page's first screen into a view of W x H
// on the headless screen, and what the view shows is written to OUT.png. Prints "title T" and "paint MS", the
// milliseconds from the start of the load to the end of the first full paint. 1 with a one-line message when
// no page came or the picture cannot be written.

#include "base/text/TextConversion.h"
#include "platform/gdi/detail/PixelSurface.h"
#include "platform/imaging/PngWriter.h"
#include "platform/window/Paint.h"
#include "platform/window/Window.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MQZPage.h"
#include "render/view/MViewEngine2.h"
#include "render/view/MZoomViewEngine.h"
#include "tests/tools/PageLoad.h"
#include "tests/tools/Probe.h"

#include <cstdint>
#include <vector>

namespace
{

constexpr const char* kUsage =
    "render [--device DIR] [--width W] [--height H] [--overview] (--proxy URL-OR-FILE | URL-OR-FILE) OUT.png";

// The view of the UI application object: a plain window of W x H on the screen.
HWND OpenView(int width, int height)
{
    static const ATOM viewClass = []
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"TovixProbeView";
        return RegisterClassW(&windowClass);
    }();
    if (viewClass == 0)
        return nullptr;
    return CreateWindowExW(0, u"TovixProbeView", u"", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                           nullptr, nullptr, nullptr);
}

// As the window paints its page: the engine bound to the window's sink, laid out over the view and painted
// onto the screen surface, which goes to the view.
void PaintFirstScreen(IViewEngine& engine, IUINotify& window, int width, int height)
{
    MUIApp& app = MUIApp::GetInstance();
    engine.Bind(&window);
    engine.Layout(RECT{0, 0, width, height}, true);
    engine.PaintView(app.GetScreenSurface());
    app.FlushScreen(nullptr);
}

int Run(const std::vector<std::string>& args)
{
    tovix::probe::PageLoadOptions options;
    if (!tovix::probe::ParsePageLoadOptions(args, true, options))
        return tovix::probe::Fail(std::string("usage: ") + kUsage);
    tovix::probe::PageLoad load;
    std::string error;
    if (!load.Run(options, error))
        return tovix::probe::Fail(error);
    // The view is made once the load has ended, so that no call of the loading thread waits for this one.
    HWND view = OpenView(options.width, options.height);
    if (!view)
        return tovix::probe::Fail("cannot make the view");
    MUIApp& app = MUIApp::GetInstance();
    app.SetView(view);
    IViewEngine* engine =
        options.overview ? static_cast<IViewEngine*>(new MZoomViewEngine()) : new MViewEngine2();
    PaintFirstScreen(*engine, load.GetWindow(), options.width, options.height);
    const unsigned paintMs = load.ElapsedMs();
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    const bool read = tovix::gdi::ReadPixels(GetDC(view), pixels, width, height);
    engine->Release();
    app.SetView(nullptr);
    DestroyWindow(view);
    if (!read || !tovix::imaging::WritePng(options.out, pixels.data(), width, height, width, false))
        return tovix::probe::Fail("cannot write " + options.out);
    tovix::probe::WriteStdout("title " + ToUtf8String(load.GetPage()->GetTitle()) + "\npaint " +
                              std::to_string(paintMs) + "\n");
    return 0;
}

const tovix::probe::Registration registration("render", Run, kUsage);

} // namespace
