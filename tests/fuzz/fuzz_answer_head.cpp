// The own HTTP client's reading of an answer head over hostile bytes: the status line, interim heads, header
// lines and the facts it takes from them.
#include "base/stream/MBufReader.h"
#include "net/http/HttpAnswerHead.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;
    MBufReader source(static_cast<int>(size));
    if (size > 0)
        std::memcpy(source.GetData(), data, size);
    HttpAnswerHead head;
    if (!ReadAnswerHead(source, head))
        return 0;
    MHttpResponse response;
    for (const CString& line : head.lines)
    {
        CString name;
        CString value;
        if (SplitHeaderLine(line, name, value))
            TakeAnswerHeader(name, value, response);
    }
    return 0;
}
