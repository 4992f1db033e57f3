#pragma once

// Pages as the proxy loader leaves them for their scripts and directives: built through a typesetter at 240
// pixels, with their request (a server page of the proxy road unless a test says otherwise) and the loader's
// script action, shown in a recording window; and the page requests the window was handed, one line each.

#include "pageload/serverpage/MQZ6LpPageAction.h"

#include "render/page/MHtmlControl.h"
#include "render/page/MQZPage.h"
#include "render/typeset/MTypeSet.h"
#include "tests/render/page/PageFixture.h"
#include "tests/support/RecordingUINotify.h"
#include "tests/support/Utf8Text.h"

#include <functional>
#include <string>

namespace tovix::test
{

constexpr const char16_t* kPageUrl = u"http://127.0.0.1/page";

// "mode M METHOD URL [ENCODING CHARSET] expiry E | name=value ... | files ... | names ... | view NAME OPTION"
// with the parts that are empty left out.
inline std::string DescribeRequest(const MPageRequest& request)
{
    std::string out = "mode " + std::to_string(request.mode);
    if (!request.method.IsEmpty())
        out += " " + Utf8(request.method);
    out += " " + Utf8(request.url);
    if (!request.encodingType.IsEmpty() || !request.formCharset.IsEmpty())
        out += " [" + Utf8(request.encodingType) + " " + Utf8(request.formCharset) + "]";
    out += " expiry " + std::to_string(request.flags[MPageRequest::kFlagExpiry]);
    if (request.secretQuery)
        out += " secret query";
    auto list = [&out](const char* label, const NameValueList& pairs)
    {
        if (pairs.GetCount() == 0)
            return;
        out += std::string(" |") + label;
        for (int index = 0; index < pairs.GetCount(); ++index)
            out += " " + Utf8(pairs.GetAt(index).name) + "=" + Utf8(pairs.GetAt(index).value);
    };
    list("", request.params);
    list(" files", request.fileParts);
    if (!request.fileFieldNames.empty())
    {
        out += " | names";
        for (const CString& name : request.fileFieldNames)
            out += " " + Utf8(name);
    }
    if (!request.viewPos.controlName.IsEmpty())
        out += " | view " + Utf8(request.viewPos.controlName) + " " +
               std::to_string(request.viewPos.optionIndex);
    return out;
}

// The page's field of that name (the test fails without one).
inline MHtmlControl& Field(MQZPage& page, const char16_t* name)
{
    MHtmlControl* field = page.FindFieldByName(name, false, nullptr);
    EXPECT_NE(field, nullptr) << Utf8(CString(name));
    return *field;
}

// The client-action text of the field.
inline CString ClientAction(const MHtmlControl& field)
{
    CString handle;
    field.GetHandleString(handle);
    return u"ext:script:clientaction:" + handle;
}

class ScriptFixture : public PageFixture
{
protected:
    using Steps = std::function<void(MTypeSet&)>;

    // A page of the road's mode at kPageUrl with the loader's action, built by the steps.
    PagePtr BuildPage(const Steps& steps, int mode = MPageRequest::kModeProxy)
    {
        PagePtr page = NewPage(240, 320);
        page->GetRequest().url = kPageUrl;
        page->GetRequest().mode = mode;
        page->SetScriptAction(std::make_unique<MQZ6LpPageAction>(page.get()));
        MTypeSet typeset;
        typeset.Init(page.get(), MUIApp::GetInstance().GetPageFont(), 240, 2);
        steps(typeset);
        typeset.RelayoutPage();
        return page;
    }

    static MQZ6LpPageAction& ActionOf(MQZPage& page)
    {
        return *static_cast<MQZ6LpPageAction*>(page.GetScriptAction());
    }

    // The requests the window was handed, described.
    static std::vector<std::string> PostedRequests(RecordingUINotify& window)
    {
        std::vector<std::string> out;
        for (const MPageRequest& request : window.Posted())
            out.push_back(DescribeRequest(request));
        return out;
    }
};

} // namespace tovix::test
