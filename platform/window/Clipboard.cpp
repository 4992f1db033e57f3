/*
 * Implements the clipboard as one process-wide state: who has it open, who owns it, and one memory
 * block per format. The mutex is held just for the length of a call; being open is recorded as a
 * thread id, so a thread can keep the clipboard open across several calls. Changing or reading the
 * blocks first passes OpenedHere. WriteClipboardText and ReadClipboardText run the whole sequence
 * of open, work and close for text.
 */
#include "platform/window/Clipboard.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace
{

struct ClipboardState
{
    std::mutex lock;
    // Meaningful only while openCount is above 0.
    DWORD openThread = 0;
    int openCount = 0;
    // The window given to the latest OpenClipboard; EmptyClipboard makes it the owner.
    HWND opener = nullptr;
    HWND owner = nullptr;
    // The clipboard owns these blocks. A null handle is never left here, so a format's presence
    // means there is data.
    std::map<UINT, HGLOBAL> blocks;
};

ClipboardState& TheClipboard()
{
    static ClipboardState* state =
        new ClipboardState(); // left to the process's end, as other threads may use it
    return *state;
}

// Call with the lock held. It sets the error itself, so callers just return their failure value.
bool OpenedHere(const ClipboardState& state)
{
    if (state.openCount > 0 && state.openThread == GetCurrentThreadId())
        return true;
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return false;
}

// Call with the lock held. Handles given out earlier by GetClipboardData are dead afterwards.
void FreeAll(ClipboardState& state)
{
    for (auto& [format, block] : state.blocks)
        GlobalFree(block);
    state.blocks.clear();
}

} // namespace

BOOL OpenClipboard(HWND owner)
{
    ClipboardState& state = TheClipboard();
    std::lock_guard<std::mutex> guard(state.lock);
    const DWORD thread = GetCurrentThreadId();
    // Another thread is refused at once, not made to wait. The same thread passes and replaces the
    // opener.
    if (state.openCount > 0 && state.openThread != thread)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    state.openThread = thread;
    state.opener = owner;
    ++state.openCount;
    return TRUE;
}

// Ends the opening but leaves the blocks and the owner, so the data outlives it.
BOOL CloseClipboard()
{
    ClipboardState& state = TheClipboard();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!OpenedHere(state))
        return FALSE;
    // Opening twice on one thread is one opening, as on the phone.
    state.openCount = 0;
    state.openThread = 0;
    state.opener = nullptr;
    return TRUE;
}

BOOL EmptyClipboard()
{
    ClipboardState& state = TheClipboard();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!OpenedHere(state))
        return FALSE;
    FreeAll(state);
    state.owner = state.opener;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    ClipboardState& state = TheClipboard();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!OpenedHere(state))
        return nullptr;
    // Creates a null entry when the format is new; it is filled or erased before returning.
    HGLOBAL& slot = state.blocks[format];
    const auto block = static_cast<HGLOBAL>(data);
    // Setting the block already held must not free it, or the slot would keep a dead handle.
    if (slot && slot != block)
        GlobalFree(slot);
    slot = block;
    // Null data removes the format, after its old block was freed above. The answer is then null
    // too, though nothing failed.
    if (!block)
        state.blocks.erase(format);
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    ClipboardState& state = TheClipboard();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!OpenedHere(state))
        return nullptr;
    // find adds no entry, whereas operator[] would make IsClipboardFormatAvailable report a format
    // without data.
    const auto found = state.blocks.find(format);
    return found == state.blocks.end() ? nullptr : found->second;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    ClipboardState& state = TheClipboard();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.blocks.count(format) ? TRUE : FALSE;
}

HWND GetClipboardOwner()
{
    ClipboardState& state = TheClipboard();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.owner;
}

namespace tovix::window
{

bool WriteClipboardText(HWND owner, const std::u16string& text)
{
    // One extra unit for the terminator: "Hi" takes 3 units, 6 bytes. The block is filled before
    // opening, so a failed allocation leaves the old contents alone.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    if (!block)
        return false;
    auto* units = static_cast<char16_t*>(GlobalLock(block));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, units);
    GlobalUnlock(block);
    if (!OpenClipboard(owner))
    {
        // The block has not been handed over yet, so it is still ours to free; after
        // SetClipboardData it is not.
        GlobalFree(block);
        return false;
    }
    // Drops other formats of the old contents and makes `owner` the owner, which SetClipboardData
    // does not do.
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, block);
    // Closes the clipboard completely, even if the calling thread had it open before this
    // function.
    CloseClipboard();
    return true;
}

bool ReadClipboardText(std::u16string& text)
{
    if (!OpenClipboard(nullptr))
        return false;
    const auto block = static_cast<HGLOBAL>(GetClipboardData(CF_UNICODETEXT));
    if (block)
    {
        const auto* units = static_cast<const char16_t*>(GlobalLock(block));
        // The block's size bounds the search, so text without a terminator is not read past its
        // end.
        const SIZE_T count = GlobalSize(block) / sizeof(char16_t);
        text.assign(units, std::find(units, units + count, u'\0'));
        GlobalUnlock(block);
    }
    CloseClipboard();
    // With no text block, `text` keeps what it held before.
    return block != nullptr;
}

} // namespace tovix::window
