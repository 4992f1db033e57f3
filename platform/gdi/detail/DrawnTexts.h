#pragma once

// Where texts were drawn, per pixel buffer (known by its first row), so that a script can find a text as
// shown. Kept only while switched on; the part of a text that a fill, a copy or another text covers is
// forgotten, and a copy carries the texts of its source along (a text copied in pieces is kept as its
// pieces). Any thread (one lock).

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string_view>

namespace tovix::gdi
{

struct Surface;

void SwitchTextMemory(bool on);
void RememberText(const Surface& target, const RECT& box, std::u16string_view text);
// The box of the target was drawn over.
void ForgetTextsInside(const Surface& target, const RECT& box);
// Pixels from `from` in `sourceBox` went to `to`, scaled into `targetBox`.
void CopyTexts(const Surface& from, const RECT& sourceBox, const Surface& to, const RECT& targetBox);
// A new buffer at these pixels (a bitmap made, a DC pointed at other pixels) holds no text yet.
void ForgetSurfaceTexts(const Surface& target);
// The box of a text drawn on the buffer that is the text, or else that holds it (the largest piece); false
// without one.
bool FindDrawnText(const std::uint32_t* pixels, std::u16string_view text, RECT& box);

} // namespace tovix::gdi
