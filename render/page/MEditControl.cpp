/*
 * Shows a form field's text on the page and leaves the typing to a native edit box that the window
 * layer opens on request. Activate toggles the box through Reopen, SendBoxRequest describes it,
 * and OnCommand writes typed text back into the field. m_editing ties these together: it decides
 * whether keys are swallowed, whether Paint draws the value or only repositions the box, and
 * whether closing sends anything. The value stays in the field throughout, so an input without a
 * field neither opens nor draws.
 */
#include "render/page/MEditControl.h"

#include "render/page/MHtmlControl.h"
#include "render/page/MQZPage.h"
#include "render/page/MRegion.h"

#include "base/text/TextEscapes.h"
#include "contracts/BridgeCommand.h"
#include "platform/win/WinMessages.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/zone/IDisplayZone.h"
#include "render/skin/MSkin.h"
#include "contracts/MEditBoxRequest.h"

#include <algorithm>

namespace
{
// The largest extent a control asks for, far beyond any page.
constexpr long long kMaxExtent = 1 << 24;
} // namespace

MEditControl::MEditControl(int maxLength, MFont* font, bool password, int size)
    : m_password(password), m_font(font), m_size(size), m_maxLength(maxLength)
{
}

MEditControl::~MEditControl()
{
    // The close message carries this object's address, so it has to go out while the object still
    // exists.
    ClosePopup();
}

bool MEditControl::IsReadOnly() const
{
    // Without a field the answer is false, so callers test for the field separately.
    return GetField() && (GetField()->GetFlags() & kReadOnly) != 0;
}

// The rectangle follows the page's focus, not this object, which is why Reopen first checks that
// this input is the focused one. A region at (10, 20, 110, 40) in view coordinates gives (12, 22,
// 109, 39), a box 97 wide and 17 high.
bool MEditControl::GetEditRect(RECT& out) const
{
    MQZPage* page = GetCurrentWindowPage();
    const MRegion* region = page ? page->GetFocusRegion() : nullptr;
    if (!region)
        return false;
    RECT view = {};
    page->PageRectToScreen(view, region->GetBounds());
    out = RECT{view.left + 2, view.top + 2, view.right - 1, view.bottom - 1};
    return true;
}

bool MEditControl::SendBoxRequest(const WCHAR* text, bool withRect)
{
    // The request is a local, so its address is good only until SendToView returns.
    MEditBoxRequest request;
    request.text = text;
    request.control = this;
    request.style = m_password ? 2 : 0;
    request.multiLine = m_rows >= 2 ? 1 : 0;
    request.fontHeight = m_font ? m_font->GetHeight() : 0;
    // Without a rectangle the position fields stay as MEditBoxRequest initialises them.
    if (withRect)
    {
        RECT rect = {};
        if (!GetEditRect(rect))
            return false;
        request.x = rect.left;
        request.y = rect.top;
        request.height = rect.bottom - rect.top;
        request.width = rect.right - rect.left;
    }
    SendToView<EditBoxCommand::kOpen>(&request);
    return true;
}

void MEditControl::Reopen(int open)
{
    // Both branches look at m_editing, so opening twice or closing twice sends no second message.
    if (open && !m_editing)
    {
        MQZPage* page = GetCurrentWindowPage();
        if (!page || page->GetFocusControl() != this || !GetField())
            return;
        // The local copy keeps the text alive while the request points to it.
        const CString value = GetField()->GetValue();
        // With no focused region the request fails before anything is sent, and the input stays
        // idle.
        m_editing = SendBoxRequest(value, true) ? 1 : 0;
        NoteChange();
        return;
    }
    if (!open && m_editing)
    {
        // The flag falls before the close is sent, so a text notice arriving during that call is
        // refused by OnCommand.
        m_editing = 0;
        NoteChange();
        SendToView<EditBoxCommand::kClose>(this);
    }
}

void MEditControl::ClosePopup()
{
    if (m_editing)
        Reopen(0);
}

void MEditControl::Activate(IUINotify* notify)
{
    if (!GetField() || IsReadOnly())
        return;
    if (m_editing)
    {
        // The typed text is already in the field by now, put there by OnCommand, so the change
        // action can compare it with the default.
        ClosePopup();
        RunClientAction(2);
        return;
    }
    Reopen(1);
    // This runs even when Reopen found no place for a box and left the input idle.
    RunClientAction(1);
}

void MEditControl::RunClientAction(int kind)
{
    MHtmlControl* field = GetField();
    if (!field)
        return;
    if (kind == 1 && field->HasClientAction())
    {
        field->RunClientAction();
    }
    else if (kind == 2 && (field->GetFlags() & kChangeAction) && field->IsChanged())
    {
        // The edited mark is set before the command goes out and dropped once the call returns.
        // ClearActivation clears the activated bit as well.
        field->MarkEdited();
        CString handle;
        field->GetHandleString(handle);
        SendControlCommand(u"ext:script:clientaction:" + handle);
        field->ClearActivation();
    }
}

void MEditControl::SetTextAndEdit(const CString& text)
{
    if (GetField())
        GetField()->SetValue(text);
    NoteChange();
    // No rectangle is asked for, so this works even when the page has no focused region.
    if (m_editing)
        SendBoxRequest(text, false);
}

int MEditControl::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    if ((command == IDisplayZone::kKeyUp || command == IDisplayZone::kKeyDown) && m_editing)
    {
        if (argument == VK_F1)
            return -1;
        // Whichever F2 message comes first closes the box. m_editing is then 0, so the matching
        // second message falls through to -1 instead of opening the box again.
        if (argument == VK_F2)
            Activate(notify);
        return 0;
    }
    if (command == EditBoxCommand::kTextChanged && m_editing && argument)
    {
        const MEditTextNotice* notice = ArgumentOf<EditBoxCommand::kTextChanged>(argument);
        // The notice names the input it belongs to, and one meant for another input is left
        // unhandled.
        if (notice->control != this || !notice->text || !GetField())
            return -1;
        // The value is set directly rather than through SetTextAndEdit, which would send the text
        // back to the box it came from.
        GetField()->SetValue(notice->text);
        NoteChange();
        return 1;
    }
    return -1;
}

void MEditControl::GetPreferredSize(SIZE& out) const
{
    const int fontHeight = m_font ? m_font->GetHeight() : 0;
    // NOTE: rows and size come from the page; their products are kept within the page's extents rather
    // than overflowing.
    const auto extent = [](long long value)
    { return static_cast<int>(std::clamp<long long>(value, -kMaxExtent, kMaxExtent)); };
    // Three rows of a 16 pixel font give 3 x 16 + 6 = 54. The cast comes before the multiplication
    // so that the product is formed in 64 bits.
    int height = extent(static_cast<long long>(m_rows) * fontHeight + 6);
    // With a view height of 300, twenty such rows would take 326 and are cut to 280.
    if (m_rows > 5 && GetPage())
        height = std::min(height, GetPage()->GetViewHeight() - 20);
    // One row of size 8 in a 16 pixel font is 128 wide, while size 20 takes the whole line.
    const int width =
        (m_size > 10 || m_size < 0) && m_rows <= 1 ? -1 : extent(static_cast<long long>(m_size) * fontHeight);
    out = SIZE{width, height};
}

// Reads the field without a test, so callers must have checked that there is one.
CString MEditControl::GetShownText() const
{
    const CString value = GetField()->GetValue();
    if (m_password)
        return CString(u'*', value.GetLength());
    if (m_rows > 1)
        return value;
    // Only this copy is flattened and the field keeps its line ends: "ab", CR, LF, "cd" is shown
    // as "ab cd".
    CString line = value;
    line.Remove(u'\r');
    line.Replace(u'\n', u' ');
    return line;
}

void MEditControl::Paint(MDrawContext* surface, const RECT& rect, bool focused)
{
    const MHtmlControl* field = GetField();
    if (!field)
        return;
    MSkin* skin = MSkin::GetCurrent();
    RECT box = rect;
    box.top += 1;
    surface->FillRect(box, m_editing ? skin->GetInputEditingBrush()
                           : focused ? skin->GetInputFocusedBrush()
                                     : skin->GetInputBrush());
    if (IsReadOnly() || field->IsDisabled())
        surface->FillRect(box, skin->GetDisabledBrush());
    if (focused)
    {
        DrawFocusFrameAround(box, surface);
    }
    else
    {
        surface->SelectPen(skin->GetControlFramePen());
        surface->DrawFrame(box, 0);
    }
    // The value is not drawn while the box is open, and each paint sends the current rectangle
    // again.
    if (m_editing)
    {
        // The open box follows the input when the page scrolls.
        SendBoxRequest(nullptr, true);
        return;
    }
    const CString shown = GetShownText();
    if (shown.IsEmpty())
        return;
    surface->SetTextColor(skin->GetControlTextColor());
    surface->SelectFont(m_font);
    const RECT textBox = {box.left + 2, box.top + 2, box.right - 1, box.bottom - 1};
    if (m_rows > 1)
        surface->DrawWrappedText(shown, textBox);
    else
        surface->DrawTextRun(shown, shown.GetLength(), textBox, 0);
}

void MEditControl::DumpDetails(CString& out) const
{
    MControl::DumpDetails(out);
    // A password goes through GetShownText, so this text carries stars in its place.
    if (GetField())
        out.AppendFormat(u" = \"%s\"", EscapeLineEnds(m_password ? GetShownText() : GetField()->GetValue()));
    out.AppendFormat(u" rows %d size %d", m_rows, m_size);
    if (m_password)
        out += u" password";
}
