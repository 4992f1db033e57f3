/*
 * Pins the defaults of a fresh request and the static helpers that edit a list of header lines in
 * place. Each header is one string, and names are matched without regard to case, so a caller's
 * own line in another case still gets replaced or keeps a default out. The tests compare whole
 * lists, so the order of the lines counts as well as their text.
 */
#include "net/http/MHttpRequest.h"

#include <gtest/gtest.h>

TEST(MHttpRequest, Defaults)
{
    const MHttpRequest request;
    EXPECT_EQ(request.timeout, 45000);
    EXPECT_EQ(request.kind, 0);
    EXPECT_TRUE(request.headers.empty());
    EXPECT_FALSE(request.keepHeaders);
    EXPECT_FALSE(request.unbuffered);
}

TEST(MHttpRequest, AddingAndSettingLines)
{
    HttpHeaderLines lines;
    MHttpRequest::AddHeader(lines, u"");
    EXPECT_TRUE(lines.empty());
    MHttpRequest::AddHeader(lines, u"Accept-Charset: utf-8");
    MHttpRequest::AddHeader(lines, u"range: bytes=0-10");
    EXPECT_TRUE(MHttpRequest::AddHeaderPair(lines, u"x-imei", u"123"));
    // The pair form joins name and value with the space before the colon, so this line holds no ":
    // " as the lines passed whole do.
    EXPECT_EQ(lines.back(), u"x-imei :123");

    MHttpRequest::SetHeaderLine(lines, u"Range: bytes=0-900000"); // replaces the lower-case line in place
    MHttpRequest::SetHeaderLine(lines, u"Accept: */*");           // a new header, not Accept-Charset
    MHttpRequest::SetHeaderLine(lines, u"Broken:line");           // no ": ", nothing changes
    const HttpHeaderLines expected = {u"Accept-Charset: utf-8", u"Range: bytes=0-900000", u"x-imei :123",
                                      u"Accept: */*"};
    EXPECT_EQ(lines, expected);

    EXPECT_TRUE(MHttpRequest::HasHeader(lines, u"accept-charset:"));
    EXPECT_TRUE(MHttpRequest::HasHeader(lines, u"RANGE:"));
    EXPECT_FALSE(MHttpRequest::HasHeader(lines, u"Cookie:"));
}

TEST(MHttpRequest, DefaultLinesRespectTheCallersOwn)
{
    const CString accept =
        u"Accept: application/vnd.wap.xhtml+xml,application/xml,text/vnd.wap.wml,text/html,"
        u"application/xhtml+xml,image/jpeg;q=0.5,image/png;q=0.5,image/gif;q=0.5,image/*;q=0.6,"
        u"video/*,audio/*,*/*;q=0.6";
    HttpHeaderLines none;
    MHttpRequest::AddDefaultHeaders(none, false);
    EXPECT_EQ(none, (HttpHeaderLines{accept, u"Accept-Charset: gb2312,utf-8;q=0.7,*;q=0.7"}));

    HttpHeaderLines own = {u"accept: text/html"};
    // The flag asks for a Content-Type line too, which goes in ahead of Accept-Charset.
    MHttpRequest::AddDefaultHeaders(own, true);
    EXPECT_EQ(own, (HttpHeaderLines{u"accept: text/html", u"Content-Type: text/html",
                                    u"Accept-Charset: gb2312,utf-8;q=0.7,*;q=0.7"}));

    HttpHeaderLines typed = {u"content-type: application/x-www-form-urlencoded"};
    MHttpRequest::AddDefaultHeaders(typed, true);
    // The caller's type plus the default Accept and Accept-Charset make 3; a second Content-Type
    // would make 4.
    EXPECT_EQ(typed.size(), 3u);
}
