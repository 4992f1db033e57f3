/*
 * Decodes a fetched style sheet into text once the base class has a file for it.
 */
#include "pageload/request/MCSSLinkRequest.h"

#include "base/text/TextConversion.h"

#include <memory>
#include <string_view>

MCSSLinkRequest::MCSSLinkRequest() = default;

MCSSLinkRequest::~MCSSLinkRequest() = default;

int MCSSLinkRequest::OnDone()
{
    int length = 0;
    // A local sheet is not capped by its download.
    const std::unique_ptr<unsigned char[]> bytes = ReadFile(length);
    // ReadFile checks the size before it reads, so this test catches a file that grew in between:
    // 262144 bytes pass, 262145 do not.
    if (!bytes || length > kMaxSheetBytes)
        return 0;
    m_text = Utf8ToString(
        std::string_view(reinterpret_cast<const char*>(bytes.get()), static_cast<size_t>(length)));
    return 1;
}
