#include "platform/window/ModalLoop.h"

namespace tovix::window
{
namespace
{

thread_local int t_depth = 0;

struct Depth
{
    Depth() { ++t_depth; }
    ~Depth() { --t_depth; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
};

} // namespace

bool RunModalLoop(const std::function<bool()>& done, const std::function<bool(MSG&)>& preview, HWND only)
{
    const Depth depth;
    MSG message;
    while (!done())
    {
        const BOOL got = GetMessageW(&message, only, 0, 0);
        if (got == 0)
        {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        if (got == -1)
            return false;
        if (preview && preview(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}

bool InModalLoop()
{
    return t_depth > 0;
}

} // namespace tovix::window
