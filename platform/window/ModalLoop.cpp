#include "platform/window/ModalLoop.h"

namespace tovix::window
{

bool RunModalLoop(const std::function<bool()>& done, const std::function<bool(MSG&)>& preview)
{
    MSG message;
    while (!done())
    {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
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

} // namespace tovix::window
