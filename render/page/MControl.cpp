/*
 * Holds what the page's controls share: an owned field that supplies name, id and value, a link
 * back to the page, and the ways to run a command text. Field and page may be attached in either
 * order, and whichever comes second makes the page give the field its handle. Only OpenControlUrl
 * judges a text by the page's origin; the other two senders pass it on as it is.
 */
#include "render/page/MControl.h"

#include "render/page/MHtmlControl.h"
#include "render/page/MQZPage.h"
#include "render/page/PageCommandRule.h"

#include "base/text/TextEscapes.h"
#include "base/thread/MUIBridge.h"
#include "contracts/IUINotify.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"

#include <iterator>

LRESULT SendControlCommand(const CString& text)
{
    return MUIBridge::GetInstance().OpenUrl(text);
}

MControl::MControl() = default;

MControl::~MControl() = default;

CString MControl::GetName() const
{
    return m_field ? m_field->GetIdString() : CString();
}

int MControl::GetId() const
{
    return m_field ? m_field->GetNumericId() : -1;
}

CString MControl::GetValueText() const
{
    return m_field ? m_field->GetValue() : CString();
}

void MControl::SetField(std::unique_ptr<MHtmlControl> owned)
{
    // The move deletes the previous field, so pointers to it must not be used after this; passing
    // null just leaves the control without a field.
    m_field = std::move(owned);
    MHtmlControl* field = m_field.get();
    if (!field)
        return;
    field->SetOwner(this);
    if (m_page)
        m_page->GiveFieldHandle(*field);
}

void MControl::DumpDetails(CString& out) const
{
    static const char16_t* const kKinds[] = {u"link", u"input", u"select", u"check", u"button",
                                             u"file", u"kind6", u"kind7",  u"div"};
    const int kind = GetKind();
    out += u" control ";
    // The kind is the index into the table, so its order must follow the kind constants. The
    // base's -1, or 9 and above, is printed as a number.
    if (kind >= 0 && kind < static_cast<int>(std::size(kKinds)))
        out += kKinds[kind];
    else
        out.AppendFormat(u"%d", kind);
    if (m_field)
        out.AppendFormat(u" field %d \"%s\"", m_field->GetType(), EscapeLineEnds(m_field->GetName()));
}

void MControl::SetPage(MQZPage* page)
{
    m_page = page;
    if (m_page && m_field)
        m_page->GiveFieldHandle(*m_field);
}

void MControl::NoteChange()
{
    if (m_page)
        m_page->BumpRevision();
}

LRESULT MControl::OpenControlUrl(const CString& text, IUINotify* notify)
{
    // A control outside any page is judged as the program's own.
    const PageOrigin origin = m_page ? GetPageOrigin(*m_page) : PageOrigin::Program;
    if (MayRunPageCommand(origin, text))
        return MUIBridge::GetInstance().OpenUrl(text);
    // The sink is needed only to show the refusal; without one from the caller the current
    // window's is used, and without either the refusal is silent.
    if (!notify)
        notify = MUIApp::GetInstance().GetCurrentNotify();
    if (notify)
        notify->SetText(kRefusedCommandStatus);
    return 0;
}

void MControl::DrawFocusFrame(const RECT& rect, MDrawContext* surface)
{
    MSkin* skin = MSkin::GetCurrent();
    surface->SelectPen(skin->GetFocusPen());
    surface->DrawFrame(rect, 0);
    surface->SelectPen(skin->GetFocusOuterPen());
    surface->DrawFrame(RECT{rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1}, 0);
}

void MControl::DrawFocusFrameAround(const RECT& rect, MDrawContext* surface)
{
    DrawFocusFrame(RECT{rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1}, surface);
}

MQZPage* MControl::GetCurrentWindowPage()
{
    IUINotify* notify = MUIApp::GetInstance().GetCurrentNotify();
    return notify ? notify->GetPage() : nullptr;
}

LRESULT MControl::RunCommandText(const CString& text, IUINotify* notify)
{
    return notify ? notify->ExecuteUrl(text) : MUIBridge::GetInstance().OpenUrl(text);
}
