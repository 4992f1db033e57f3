/*
 * Picks a decoder by substring search, so a bare charset name and a whole XML declaration both
 * work as input.
 */
#include "markup/reader/StreamDecoders.h"

#include "markup/reader/MGB2312Decoder.h"
#include "markup/reader/MUTF16Decoder.h"
#include "markup/reader/MUTFDecoder.h"

#include <new>

IStreamDecoder* CreateStreamDecoder(const CString& charset)
{
    CString lower = charset;
    lower.MakeLower();
    // Tested first, so a text with both "gbk" and "utf-16" gets the GB decoder.
    if (lower.Find(u"gb2312") >= 0 || lower.Find(u"gbk") >= 0)
        return new (std::nothrow) MGB2312Decoder();
    if (lower.Find(u"utf-16") >= 0)
        return new (std::nothrow) MUTF16Decoder();
    return new (std::nothrow) MUTFDecoder();
}
