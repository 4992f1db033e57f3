/*
 * Keeps what a load works with for the derived loaders, and reads bodies under a byte limit.
 */
#include "pageload/road/IPageLoader.h"

#include "base/stream/IStreamReader.h"
#include "base/stream/MBinData.h"
#include "contracts/IUINotify.h"

#include <algorithm>

int IPageLoader::Load(PageAnswer* answer, IStreamReader* body, IUINotify* sink, MPageRequest* request)
{
    m_answer = answer;
    m_body = body;
    m_sink = sink;
    m_request = request;
    return 1;
}

void IPageLoader::SetStatus(const CString& text) const
{
    if (m_sink)
        m_sink->SetText(text);
}

bool ReadBodyUpTo(IStreamReader& body, int limit, MBinData& out)
{
    constexpr int kPiece = 8192;
    unsigned char piece[kPiece];
    for (;;)
    {
        // Asks for up to one byte beyond the limit, to tell a full body from a larger one: at
        // limit 65536, after eight full pieces, one byte is asked for.
        const int count = body.Read(piece, std::min(kPiece, limit + 1 - out.GetSize()));
        if (count <= 0)
            return true;
        if (!out.Append(piece, count) || out.GetSize() > limit)
            return false;
    }
}
