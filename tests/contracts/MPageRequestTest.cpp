/*
 * Checks the page request record: its defaults, its copies, its comparison with another request
 * and the answers it derives from its addresses. Most tests start from one sample form post and
 * change a field at a time, so that a failure points to that field. Two addresses matter
 * throughout: the source address, when set, decides what GetSourceUrl returns, while the fragment
 * and mobile site tests work on the plain URL.
 */
#include "contracts/MPageRequest.h"

#include "base/text/TextConversion.h"
#include "base/url/UrlUtil.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Builds a new record on each call, so a test may change its own and still compare it with an
// untouched one. Every field that SameRequest expects to matter is set here, apart from the file
// parts and numbered values, which do not count.
MPageRequest FormPost()
{
    MPageRequest request;
    request.url = u"http://h/form";
    request.method = u"post";
    request.encodingType = u"multipart/form-data";
    request.formCharset = u"utf-8";
    request.mode = MPageRequest::kModeDirect;
    request.AddParam(u"a", u"1");
    request.AddParam(u"b", u"2");
    return request;
}

TEST(MPageRequest, FreshRecord)
{
    MPageRequest request;
    EXPECT_TRUE(request.GetSourceUrl().IsEmpty());
    EXPECT_FALSE(request.IsInternal()); // no address is no page of the program's own
    // Recording in the history is the one flag that starts set; a new flag that starts at 1 would
    // have to be added to this check.
    for (int flag = 0; flag < MPageRequest::kFlagCount; flag++)
        EXPECT_EQ(request.flags[flag], flag == MPageRequest::kFlagRecordInHistory ? 1 : 0) << "flag " << flag;
    EXPECT_EQ(request.mode, MPageRequest::kModeOfCurrentPage);
    EXPECT_EQ(request.expiryTick, 0u);
    EXPECT_EQ(request.viewPos.scrollY, 0);
    EXPECT_EQ(request.params.GetCount(), 0);
}

TEST(MPageRequest, CopyAndAssignTakeEveryField)
{
    // The fields get values that differ from those of a fresh record, so a field forgotten by the
    // copy constructor or by Assign shows up as its default.
    MPageRequest original = FormPost();
    original.sourceUrl = u"http://h/own";
    original.viewPos = {u"field", 3, 120, 2};
    original.title = u"Заголовок";
    original.refreshTaskId = u"refresh";
    original.noCacheMarker = u"1";
    original.pageToken = u"token";
    original.tokenCopy = u"copy";
    original.referrer = u"http://h/";
    original.commandText = u"ext:go:go:";
    original.linkMode = 1;
    // This lies above the largest signed 32-bit number, so a copy through a narrower type would
    // change it.
    original.expiryTick = 0xFFFFFFF0u;
    original.extra = -7;
    original.flags[MPageRequest::kFlagSendReferer] = 1;
    original.fileParts.Add(u"file", u"\\My Documents\\a.jpg");
    original.numberedValues.Add(u"12", u"v");
    original.fileFieldNames = {u"upload"};

    const MPageRequest copy(original);
    MPageRequest assigned;
    assigned.Assign(original);
    // Changing the original after both copies were made shows that they hold their own texts and
    // lists: the original now has three parameters, the copies must still have two.
    original.title = u"changed";
    original.params.Add(u"c", u"3");
    original.fileFieldNames.push_back(u"more");

    // The cast gives both pointers the same type, which the braced list needs in order to be
    // deduced.
    for (const MPageRequest* request : {&copy, static_cast<const MPageRequest*>(&assigned)})
    {
        EXPECT_EQ(request->sourceUrl, u"http://h/own");
        EXPECT_EQ(request->viewPos.controlName, u"field");
        EXPECT_EQ(request->viewPos.value, 3);
        EXPECT_EQ(request->viewPos.scrollY, 120);
        EXPECT_EQ(request->viewPos.optionIndex, 2);
        EXPECT_EQ(request->title, u"Заголовок");
        EXPECT_EQ(request->refreshTaskId, u"refresh");
        EXPECT_EQ(request->noCacheMarker, u"1");
        EXPECT_EQ(request->pageToken, u"token");
        EXPECT_EQ(request->tokenCopy, u"copy");
        EXPECT_EQ(request->referrer, u"http://h/");
        EXPECT_EQ(request->commandText, u"ext:go:go:");
        EXPECT_EQ(request->linkMode, 1);
        EXPECT_EQ(request->expiryTick, 0xFFFFFFF0u);
        EXPECT_EQ(request->extra, -7);
        EXPECT_EQ(request->flags[MPageRequest::kFlagSendReferer], 1);
        // Never set above: the value comes from the fresh record and must survive the copy too.
        EXPECT_EQ(request->flags[MPageRequest::kFlagRecordInHistory], 1);
        EXPECT_EQ(request->params.GetCount(), 2);
        EXPECT_EQ(request->fileParts.GetValueOrEmpty(u"file"), u"\\My Documents\\a.jpg");
        EXPECT_EQ(request->numberedValues.GetValueOrEmpty(u"12"), u"v");
        ASSERT_EQ(request->fileFieldNames.size(), 1u);
        // This covers the fields not compared one by one: URL, method, encoding type, charset,
        // mode and the parameters with their order.
        EXPECT_TRUE(request->IsSameRequest(FormPost()));
    }
}

TEST(MPageRequest, SameRequest)
{
    struct Row
    {
        const char* what;
        std::function<void(MPageRequest&)> change; // applied to the second request
        bool same;
    };
    // Just one trailing slash is forgiven: /form equals /form/ but not /form//. Elsewhere the
    // texts must match exactly, including upper and lower case.
    const Row rows[] = {
        {"equal", [](MPageRequest&) {}, true},
        {"trailing slash added", [](MPageRequest& r) { r.url = u"http://h/form/"; }, true},
        {"url case", [](MPageRequest& r) { r.url = u"HTTP://h/form"; }, false},
        {"two slashes", [](MPageRequest& r) { r.url = u"http://h/form//"; }, false},
        {"method case", [](MPageRequest& r) { r.method = u"POST"; }, false},
        {"encoding", [](MPageRequest& r) { r.encodingType = u""; }, false},
        {"charset", [](MPageRequest& r) { r.formCharset = u"gbk"; }, false},
        {"mode", [](MPageRequest& r) { r.mode = MPageRequest::kModeProxy; }, false},
        {"parameter order",
         [](MPageRequest& r)
         {
             // Starting from an empty list puts b before a; the same pairs in another order make a
             // different request.
             r.params = NameValueList();
             r.AddParam(u"b", u"2");
             r.AddParam(u"a", u"1");
         },
         false},
        {"parameter value", [](MPageRequest& r) { r.params.SetValue(u"b", u"3"); }, false},
        {"one parameter more", [](MPageRequest& r) { r.AddParam(u"c", u""); }, false},
        {"what is ignored",
         [](MPageRequest& r)
         {
             // None of these fields takes part in the comparison, so changing them all at once
             // must still give the same request.
             r.sourceUrl = u"http://elsewhere/";
             r.title = u"other";
             r.referrer = u"http://r/";
             r.flags[MPageRequest::kFlagExpiry] = 1;
             r.fileParts.Add(u"f", u"x");
             r.numberedValues.Add(u"1", u"y");
         },
         true},
    };
    const MPageRequest first = FormPost();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        MPageRequest second = FormPost();
        row.change(second);
        // The comparison is made both ways round, because a slash or a parameter may be extra on
        // either side.
        EXPECT_EQ(first.IsSameRequest(second), row.same);
        EXPECT_EQ(second.IsSameRequest(first), row.same);
    }
}

TEST(MPageRequest, SameRequestEdgeCases)
{
    MPageRequest plain;
    plain.url = u"http://h";
    MPageRequest slash = plain;
    slash.url = u"http://h/";
    // The slash rule holds for a bare host as well, where there is no path before it.
    EXPECT_TRUE(plain.IsSameRequest(slash));

    MPageRequest script;
    script.url = u"javascript:void(0)";
    EXPECT_FALSE(script.IsSameRequest(script)); // never, not even itself

    MPageRequest withFiles = plain, withNumbers = plain;
    withFiles.fileParts.Add(u"f", u"1");
    withNumbers.numberedValues.Add(u"2", u"x");
    EXPECT_TRUE(withFiles.IsSameRequest(withNumbers)); // two empty parameter lists match
}

TEST(MPageRequest, EffectiveAddressAndInternalRequests)
{
    MPageRequest request;
    request.url = u"http://h/page";
    // Without a source address the URL itself is returned.
    EXPECT_EQ(request.GetSourceUrl(), u"http://h/page");
    EXPECT_FALSE(request.IsInternal());

    request.sourceUrl = u"ext:lp:\\page.qz";
    EXPECT_EQ(request.GetSourceUrl(), u"ext:lp:\\page.qz");
    EXPECT_TRUE(request.IsInternal()); // whatever its URL

    request.sourceUrl = u"EXT:page:x"; // the prefix is case-sensitive
    EXPECT_FALSE(request.IsInternal());

    for (int flag : {MPageRequest::kFlagInternalRequest, MPageRequest::kFlagServerCommand})
    {
        // A fresh record for each flag shows that either one alone is enough, even with an
        // ordinary web address.
        MPageRequest flagged;
        flagged.url = u"http://h/page";
        flagged.flags[flag] = 1;
        EXPECT_TRUE(flagged.IsInternal()) << "flag " << flag;
    }
}

TEST(MPageRequest, Fragments)
{
    struct Row
    {
        const char16_t* url;
        const char16_t* withoutFragment;
        const char16_t* fragment;
    };
    // The split is at the last hash sign, so b#c#d leaves b#c and d. A hash in first place does
    // not split: #top stays whole and has no fragment. A hash at the end is removed and gives an
    // empty fragment.
    const Row rows[] = {
        {u"http://h/b#c#d", u"http://h/b#c", u"d"},
        {u"#top", u"#top", u""},
        {u"a#", u"a", u""},
        {u"http://h/b", u"http://h/b", u""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(ToUtf8String(row.url));
        MPageRequest request;
        request.url = row.url;
        EXPECT_EQ(request.GetUrlWithoutFragment(), row.withoutFragment);
        EXPECT_EQ(request.GetFragment(), row.fragment);
    }
}

TEST(MPageRequest, MobileSiteTestLooksAtTheUrl)
{
    // The two addresses disagree on purpose, first one way and then the other, so reading the
    // source address instead would fail both checks.
    MPageRequest request;
    request.url = u"http://m.host/";
    request.sourceUrl = u"http://www.host/";
    EXPECT_TRUE(request.IsMobileSiteUrl());
    request.url = u"http://www.host/";
    request.sourceUrl = u"http://m.host/";
    EXPECT_FALSE(request.IsMobileSiteUrl());
}

} // namespace
