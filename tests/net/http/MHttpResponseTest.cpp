/*
 * Checks how facts are read out of an answer: a single header value, the cache lifetime and the
 * file name of an attachment. GetHeader and GetMaxAge search the header lines, while
 * GetAttachmentFileName works from the contentDisposition field, so the tests fill only what each
 * call reads. Results that go through an output argument are emptied on failure, so no value from
 * an earlier call survives.
 */
#include "net/http/MHttpResponse.h"

#include <gtest/gtest.h>

#include <string>

TEST(MHttpResponse, Defaults)
{
    const MHttpResponse response;
    EXPECT_EQ(response.status, -1);
    EXPECT_EQ(response.contentLength, -1);
    EXPECT_FALSE(response.gzip);
    EXPECT_FALSE(response.chunked);
    EXPECT_TRUE(response.headers.empty());
}

TEST(MHttpResponse, HeaderValues)
{
    const HttpHeaderLines lines = {u"Content-Type-Options: nosniff",
                                   u"content-type: text/html; charset=utf-8", u"Location:http://h/x",
                                   u"X-Empty: "};
    CString value = u"old";
    // Content-Type-Options stands first in the list, so matching only the start of a name would
    // return "nosniff" here.
    EXPECT_TRUE(MHttpResponse::GetHeader(lines, u"Content-Type", value));
    EXPECT_EQ(value, u"text/html; charset=utf-8");
    // The blank after the colon is optional; this line has none.
    EXPECT_TRUE(MHttpResponse::GetHeader(lines, u"LOCATION", value));
    EXPECT_EQ(value, u"http://h/x");
    // A header that is present but empty still returns true, and that alone tells it from a
    // missing one.
    EXPECT_TRUE(MHttpResponse::GetHeader(lines, u"X-Empty", value));
    EXPECT_EQ(value, u"");
    value = u"old";
    EXPECT_FALSE(MHttpResponse::GetHeader(lines, u"Cookie", value));
    EXPECT_EQ(value, u"");
    value = u"old";
    EXPECT_FALSE(MHttpResponse::GetHeader(lines, u"", value));
    EXPECT_EQ(value, u"");
}

TEST(MHttpResponse, MaxAge)
{
    struct Row
    {
        const char16_t* line; // nullptr: no Cache-Control line
        int expected;
    };
    // -1 means that nothing was said about caching, and 0 that the answer must not be reused
    // unchecked. A negative age becomes 0, and one too large for an int stops at 2147483647
    // instead of wrapping.
    const Row rows[] = {
        {nullptr, -1},
        {u"Cache-Control: max-age=3600", 3600},
        {u"cache-control: private, max-age=60", 60},
        {u"Cache-Control: no-cache", 0},
        {u"Cache-Control: max-age=-5", 0},
        {u"Cache-Control: max-age=99999999999999", 2147483647},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(&row - rows);
        MHttpResponse response;
        // An unrelated line keeps the list from being empty, so the nullptr row tests a missing
        // header.
        response.headers.push_back(u"Content-Length: 10");
        if (row.line)
            response.headers.push_back(row.line);
        EXPECT_EQ(MHttpResponse::GetMaxAge(response), row.expected);
    }
}

TEST(MHttpResponse, AttachmentFileNames)
{
    struct Row
    {
        const char16_t* disposition;
        const char16_t* expected; // nullptr: no name
    };
    // A quoted name ends at its closing quote and may hold blanks; a bare one ends at the
    // semicolon.
    const Row rows[] = {
        {u"attachment; filename=\"report.txt\"", u"report.txt"},
        {u"inline; FileName=a.gif", u"a.gif"},
        {u"attachment; size=10", nullptr},
        {u"", nullptr},
        {u"inline", nullptr},
        {u"attachment; filename=\"a b.txt\"; size=10", u"a b.txt"},
        {u"Attachment; Filename=plain.zip; size=10", u"plain.zip"},
        {u"\u0444\u0430\u0439\u043B=1 filename=\u0444.txt", u"\u0444.txt"},
        // Names from the network never leave the download folder.
        {u"attachment; filename=\"../../etc/passwd\"", u"passwd"},
        {u"attachment; filename=\"..\\..\\Windows\\x.exe\"", u"x.exe"},
        {u"attachment; filename=\"..\"", u"download"},
        {u"attachment; filename=\"a\r\nb.txt\"", u"ab.txt"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(&row - rows);
        MHttpResponse response;
        response.contentDisposition = row.disposition;
        // Filled beforehand so that the rows without a name show it being emptied.
        CString name = u"old";
        EXPECT_EQ(MHttpResponse::GetAttachmentFileName(response, name), row.expected != nullptr);
        EXPECT_EQ(name, row.expected ? row.expected : u"");
    }
}
