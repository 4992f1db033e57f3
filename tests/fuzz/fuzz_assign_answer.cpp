// The proxy-server assignment's reader of dispatch answers, on hostile answers: header lines, a blank line,
// then the body of name/value pairs. An answer that assigns leaves a proxy server ending in "/", and no
// update address but one of the maker's servers or sites is ever kept.
#include "base/stream/MBufInputStream.h"
#include "base/store/MDataBase.h"
#include "base/text/TextConversion.h"
#include "net/http/MHttpResponse.h"
#include "net/services/MQZDispatcher.h"
#include "net/services/ServiceSettings.h"
#include "tests/fuzz/FuzzDevice.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size > (1 << 16))
        return 0;
    OpenFuzzDevice("assign");
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t blank = input.find("\n\n");
    const std::string head = blank == std::string::npos ? std::string() : input.substr(0, blank);
    const std::string body = blank == std::string::npos ? input : input.substr(blank + 2);
    MHttpResponse response;
    response.status = 200;
    for (size_t start = 0; start < head.size();)
    {
        const size_t end = std::min(head.find('\n', start), head.size());
        response.headers.push_back(Utf8ToString(head.substr(start, end - start)));
        start = end + 1;
    }
    MBufInputStream stream;
    stream.SetData(reinterpret_cast<const unsigned char*>(body.data()), static_cast<int>(body.size()));

    MQZDispatcher dispatcher;
    const bool assigned = dispatcher.TakeAnswer(stream, response);
    // Nothing to ask: no dispatch servers are loaded, and an assignment is answered as it stands.
    const CString server = dispatcher.GetProxyServer(nullptr);
    if (assigned != !server.IsEmpty() || (assigned && server.Right(1) != u"/"))
        std::abort();
    CString update;
    if (MDataBase::GetInstance()->ReadString(MQZDispatcher::kUpdateUrlKey, update))
    {
        if (!IsMakerServerUrl(update))
            std::abort();
        MDataBase::GetInstance()->Delete(MQZDispatcher::kUpdateUrlKey);
    }
    return 0;
}
