// The charset readers on any bytes: every character is 16-bit, there are never more than bytes, and the end
// is reached.
#include "base/stream/MBufReader.h"
#include "markup/reader/MStreamDecoderRader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const char16_t* const kCharsets[] = {u"utf-8", u"utf-16", u"gbk", u"", u"GB2312", u"utf8"};
    const char16_t* charset = kCharsets[data[0] % (sizeof(kCharsets) / sizeof(kCharsets[0]))];
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size]);
    std::memcpy(bytes.get(), data + 1, size - 1);
    MBufReader source(std::move(bytes), static_cast<int>(size - 1));
    std::unique_ptr<IReader> reader(CreateCharReader(&source, charset));
    if (!reader)
        return 0;
    size_t count = 0;
    for (int ch = reader->ReadChar(); ch != -1; ch = reader->ReadChar())
    {
        if (ch < 0 || ch > 0xFFFF || ++count > size)
            std::abort();
    }
    return 0;
}
