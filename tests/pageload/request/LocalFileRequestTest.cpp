/*
 * Checks when a page request counts as a local file read and which path its address gives.
 */
#include "pageload/request/LocalFileRequest.h"

#include "contracts/MPageRequest.h"

#include <gtest/gtest.h>

namespace
{

TEST(LocalFileRequest, AFileUrlWithoutParametersIsReadFromItsPath)
{
    MPageRequest request;
    request.url = u"file://\\My Documents\\saved.qzd";
    EXPECT_TRUE(IsLocalFileGet(request));
    EXPECT_EQ(GetLocalPath(request), u"\\My Documents\\saved.qzd");
    // The address stays unchanged, so the parameter alone turns the answer to false.
    request.AddParam(u"x", u"1");
    EXPECT_FALSE(IsLocalFileGet(request));

    request.url = u"FILE://\\a";
    EXPECT_FALSE(IsLocalFileGet(request));
    EXPECT_EQ(GetLocalPath(request), u"");
}

} // namespace
