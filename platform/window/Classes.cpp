/*
 * Keeps the list of registered window classes in the shared State and answers lookups on it by
 * name or by atom. Registering, unregistering and querying all go through FindClass, which ignores
 * the case of ASCII letters. A window records its class as an atom, which FindWindowW compares and
 * GetClassNameW turns back into a name. The State lock must be held around FindClass and for as
 * long as its result is used, since that result points into the list itself.
 */
#include "platform/window/Window.h"

#include "platform/window/detail/Classes.h"
#include "platform/window/detail/RemoteWindows.h"

#include <algorithm>

namespace tovix::window
{
namespace
{

// Folds A to Z only; other letters must match exactly.
char16_t Folded(char16_t ch)
{
    return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch - u'A' + u'a') : ch;
}

// Reads the name up to its NUL, so rule out null and atoms first.
std::u16string FoldedName(LPCWSTR name)
{
    std::u16string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), Folded);
    return folded;
}

// An atom travels as a small number in the pointer's place and must not be dereferenced. Null
// counts as one too, so callers test for null separately.
bool IsAtom(LPCWSTR name)
{
    return reinterpret_cast<std::uintptr_t>(name) < 0x10000;
}

} // namespace

// Null when nothing matches, without setting an error, because for RegisterClassW a miss is the
// good case. The pointer goes stale as soon as a class is added or removed.
const WindowClass* FindClass(State& state, LPCWSTR name)
{
    // Without this, null would be looked up as atom 0.
    if (!name)
        return nullptr;
    const auto found = IsAtom(name)
                           ? std::find_if(state.classes.begin(), state.classes.end(),
                                          [&](const WindowClass& known)
                                          { return known.atom == reinterpret_cast<std::uintptr_t>(name); })
                           : std::find_if(state.classes.begin(), state.classes.end(),
                                          [folded = FoldedName(name)](const WindowClass& known)
                                          { return known.name == folded; });
    return found == state.classes.end() ? nullptr : &*found;
}

namespace
{

// The class a call needs; null with ERROR_CLASS_DOES_NOT_EXIST when none is registered under the name.
const WindowClass* FindNeededClass(State& state, LPCWSTR name)
{
    const WindowClass* known = FindClass(state, name);
    if (!known)
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return known;
}

} // namespace

} // namespace tovix::window

using namespace tovix::window;

ATOM RegisterClassW(const WNDCLASSW* windowClass)
{
    // The order matters: the first character is read only once the name is known to be neither
    // null nor an atom.
    if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName ||
        IsAtom(windowClass->lpszClassName) || !*windowClass->lpszClassName)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    State& state = TheState();
    Lock lock(state.lock);
    // Names are compared folded, so "EDIT" is refused once "Edit" is registered.
    if (FindClass(state, windowClass->lpszClassName))
    {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // Two spellings are kept: the folded one for lookups and the registered one, which
    // GetClassNameW and GetClassInfoW hand back.
    state.classes.push_back(WindowClass{FoldedName(windowClass->lpszClassName), state.nextAtom++,
                                        windowClass->style, windowClass->lpfnWndProc,
                                        windowClass->hbrBackground, windowClass->lpszClassName});
    return state.classes.back().atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    State& state = TheState();
    Lock lock(state.lock);
    const WindowClass* known = FindNeededClass(state, className);
    if (!known)
        return FALSE;
    // The pointer's distance from the start of the list gives the index to erase; later entries
    // move down by one.
    state.classes.erase(state.classes.begin() + (known - state.classes.data()));
    return TRUE;
}

// Searches this process's top-level windows first, from the top of the stack down, and skips those
// being destroyed. The title must match exactly, case included; a null title matches any. A null
// class name finds nothing.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName)
{
    {
        State& state = TheState();
        Lock lock(state.lock);
        const WindowClass* known = FindClass(state, className);
        for (auto handle = state.topLevel.rbegin(); known && handle != state.topLevel.rend(); ++handle)
        {
            const WindowPtr window = Find(state, *handle);
            if (window && !window->destroying && window->atom == known->atom &&
                (!windowName || window->text == windowName))
                return window->handle;
        }
    }
    // Runs after the inner block has released the lock. The remote search gets the class name
    // alone, without the title, and is skipped for atoms, which are numbered by this process's own
    // State.
    return className && !IsAtom(className) ? FindRemoteWindow(className) : nullptr;
}

int GetClassNameW(HWND window, LPWSTR name, int capacity)
{
    return WithWindow(window, 0,
                      [&](State& state, const Window& found)
                      {
                          const WindowClass* known = FindClass(state, MAKEINTATOM(found.atom));
                          if (!known || capacity <= 0)
                              return 0;
                          // Leaves room for the terminator: with capacity 5, "Button" is cut to
                          // "Butt" and 4 is returned.
                          const int count =
                              std::min(capacity - 1, static_cast<int>(known->registeredName.size()));
                          known->registeredName.copy(name, count);
                          name[count] = 0;
                          return count;
                      });
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW* windowClass)
{
    State& state = TheState();
    Lock lock(state.lock);
    const WindowClass* known = FindNeededClass(state, className);
    if (!known)
        return FALSE;
    *windowClass = WNDCLASSW{};
    windowClass->style = known->style;
    windowClass->lpfnWndProc = known->procedure;
    windowClass->hbrBackground = known->background;
    // Points into the stored class rather than to a copy. Registering or unregistering a class can
    // move or free it, so callers that keep the name must copy it.
    windowClass->lpszClassName = known->registeredName.c_str();
    return TRUE;
}
