// Controls, fields, forms and options: keys, link states, radio groups, handles looked up by their text,
// the changed fields a form collects, selects, and which command texts of a page run.

#include "tests/render/page/PageFixture.h"

#include "render/page/MControl.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MHtmlForm.h"
#include "render/page/MHtmlSelect.h"
#include "render/page/MLinkControl.h"
#include "render/page/MStringRegion.h"
#include "render/page/PageCommandRule.h"

#include "base/stream/NameValue.h"
#include "tests/support/RecordingUINotify.h"

namespace tovix::test
{
namespace
{

class ControlsTest : public PageFixture
{
protected:
    // A control taking over the field, given to the page.
    static MControl* AddField(MQZPage& page, MHtmlControl* field)
    {
        // The field must come from new and have no other owner, since the control deletes it. The
        // page then owns the control, and the returned pointer is good only while the page lives.
        auto control = std::make_unique<MControl>();
        control->SetField(std::unique_ptr<MHtmlControl>(field));
        return Give(page, std::move(control));
    }
};

TEST_F(ControlsTest, SubmissionKeys)
{
    struct Row
    {
        int numericId;
        const char16_t* idString;
        const char16_t* name;
        const char* key; // nullptr: no key
    };
    const Row rows[] = {
        {0, u"q", u"name", "q"}, {12, u"q", u"name", "12"}, {-1, u"", u"name", "name"},
        {-1, u"", u"", nullptr}, {0, u"", u"", nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.numericId) + " " + Utf8(row.idString) + " " + Utf8(row.name));
        MHtmlControl field(row.name, u"v", row.numericId, MHtmlControl::kText, false);
        MHtmlControl markup(row.name, u"v", row.idString, false);
        CString key;
        // The number only reaches the probed field when it is positive. Rows with 0 or -1 probe
        // the field built from the id string instead, so 12 is shown to win over the name, \"q\"
        // to win over the name, and the name to serve when the id string is empty. With both texts
        // empty GetKey answers false.
        const bool numbered = row.numericId > 0;
        MHtmlControl& probe = numbered ? field : markup;
        EXPECT_EQ(probe.GetKey(key), row.key != nullptr);
        if (row.key)
        {
            EXPECT_EQ(Utf8(key), row.key);
        }
    }
}

TEST_F(ControlsTest, LinkActivation)
{
    struct Row
    {
        const char16_t* url;
        // State after the activation. An ordinary address moves the link to 2, even an empty one
        // that sends nothing, while the ext: and img: rows stay at 1.
        int state;
        const char* sent; // nullptr: nothing sent
        int imageLink;
    };
    const Row rows[] = {
        {u"ext:page:home", 1, "ext:page:home", 0},
        {u"http://127.0.0.1:8080/a", 2, "http://127.0.0.1:8080/a", 0},
        {u"img:http://127.0.0.1:8080/p.gif", 1, nullptr, 999},
        {u"", 2, nullptr, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(row.url));
        // The list belongs to the fixture and keeps growing, so each row starts it empty.
        urls.clear();
        MLinkControl link{CString(row.url)};
        EXPECT_EQ(link.GetKind(), MControl::kLink);
        EXPECT_EQ(link.IsImageLink(), row.imageLink);
        link.Activate(nullptr);
        EXPECT_EQ(link.GetState(), row.state);
        EXPECT_EQ(urls, row.sent ? std::vector<std::string>{row.sent} : std::vector<std::string>{});
    }
}

TEST_F(ControlsTest, AFormLinkSendsItsFormsTask)
{
    PagePtr page = NewPage();
    auto* form = Give(*page, std::make_unique<MHtmlForm>(u"", false, u"", u"", false, false));
    auto made = std::make_unique<MLinkControl>(u"card2", 1);
    made->SetForm(form);
    auto* link = Give(*page, std::move(made));
    link->Activate(nullptr);
    CString handle;
    form->GetHandleName(handle);
    ASSERT_EQ(urls.size(), 1u);
    // What is sent names the form by its handle, and the link's own text \"card2\" does not appear
    // in it. The receiver can get back to the form because the same handle is what FindFormByName
    // looks up.
    EXPECT_EQ(urls[0], "ext:script:wml:" + Utf8(handle));
    EXPECT_EQ(page->FindFormByName(handle), form);
}

TEST_F(ControlsTest, CheckRadioClearsOnlyItsGroupInItsForm)
{
    // The form keeps plain pointers to its fields and does not own them, which is why they can
    // live on the stack here.
    MHtmlForm form(u"", false, u"", u"", false, false);
    MHtmlControl a(u"g", u"a", u"", true);
    MHtmlControl b(u"g", u"b", u"", false);
    MHtmlControl other(u"h", u"c", u"", true);
    MHtmlControl box(u"g", u"d", u"", true);
    MHtmlControl outside(u"g", u"e", u"", true);
    for (MHtmlControl* field : {&a, &b, &other, &outside})
        field->SetType(MHtmlControl::kRadio);
    box.SetType(MHtmlControl::kCheckBox);
    // The field called outside has the group's name and the radio type but is left out of the
    // form, so only its missing membership keeps it checked below.
    for (MHtmlControl* field : {&a, &b, &other, &box})
        form.AddField(field);
    // Three things must agree before a field is cleared: the form, the name and the radio type.
    // Field a meets them all; other differs in name, box in type and outside in form.
    form.CheckRadio(&b);
    EXPECT_FALSE(a.IsChecked());
    EXPECT_TRUE(b.IsChecked());
    EXPECT_TRUE(other.IsChecked());
    EXPECT_TRUE(box.IsChecked());
    EXPECT_TRUE(outside.IsChecked());
    // Resetting brings back the checked flags given to the constructors, not the state before the
    // last click: a was made checked and b was not.
    form.ResetFields();
    EXPECT_TRUE(a.IsChecked());
    EXPECT_FALSE(b.IsChecked());
}

TEST_F(ControlsTest, NotAFormIsInvisibleToFormLookups)
{
    PagePtr page = NewPage();
    // The fifth argument makes this a form that reports type -1. It stays a resource of the page
    // with a handle name, but lookups that ask for a form pass over it.
    auto* hidden = Give(*page, std::make_unique<MHtmlForm>(u"", false, u"", u"", true, false));
    CString name;
    hidden->GetHandleName(name);
    EXPECT_EQ(hidden->GetType(), -1);
    EXPECT_EQ(page->FindResourceByName(name), hidden);
    EXPECT_EQ(page->FindFormByName(name), nullptr);
}

TEST_F(ControlsTest, HandlesComeFromThePageAndAreLookedUpByText)
{
    PagePtr page = NewPage();
    auto* form = Give(*page, std::make_unique<MHtmlForm>(u"/post", true, u"", u"", false, false));
    std::vector<MHtmlControl*> fields;
    for (int i = 0; i < 3; i++)
    {
        auto* field = new MHtmlControl(u"f", u"", u"", false);
        // The page has to take the field first, because the handle is numbered from the page. The
        // form only refers to the field afterwards.
        AddField(*page, field);
        form->AddField(field);
        fields.push_back(field);
    }
    std::vector<std::string> handles;
    for (MHtmlControl* field : fields)
    {
        CString handle;
        field->GetHandleString(handle);
        handles.push_back(Utf8(handle));
        EXPECT_EQ(page->FindFieldByHandle(handle), field);
        EXPECT_EQ(page->FindFormByFieldHandle(handle), form);
    }
    // Handles are decimal texts counted from 1 in the order the fields joined the page.
    EXPECT_EQ(handles, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(page->FindFieldByHandle(u"4"), nullptr);
    // A field that joins a control on the page later gets the next number.
    auto* late = Give(*page, std::make_unique<MControl>());
    // The control joined the page empty and used up no number, so its field gets 4, the next after
    // the three above.
    late->SetField(std::make_unique<MHtmlControl>(u"late", u"", u"", false));
    CString handle;
    late->GetField()->GetHandleString(handle);
    EXPECT_EQ(Utf8(handle), "4");

    CString first;
    CString second;
    form->GetHandleName(first);
    // This form is on no page, yet its handle name still differs from that of the form on the
    // page.
    MHtmlForm other(u"", false, u"", u"", false, false);
    other.GetHandleName(second);
    EXPECT_NE(first, second);
}

TEST_F(ControlsTest, CollectFieldValuesTakesChangedFieldsOnce)
{
    PagePtr page = NewPage();
    auto* text = new MHtmlControl(u"q", u"start", u"", false);
    auto* box = new MHtmlControl(u"b", u"on", u"", false);
    box->SetType(MHtmlControl::kCheckBox);
    auto* untouched = new MHtmlControl(u"u", u"same", u"", false);
    // Has neither an id nor a name, hence no key to be sent under. It is changed below like the
    // others and must still be left out.
    auto* nameless = new MHtmlControl(u"", u"x", u"", false);
    auto* select = new MHtmlSelect(u"s", u"", true);
    select->AddOption(u"one", u"", u"", false);
    select->AddOption(u"two", u"", u"", true);
    select->AddOption(u"three", u"", u"", false);
    // The element type is spelled out because a braced list that mixes field and select pointers
    // gives the loop no common type to deduce.
    for (MHtmlControl* field : std::vector<MHtmlControl*>{text, box, untouched, nameless, select})
        AddField(*page, field);

    // Nothing has been touched yet, so the list stays empty. The option marked as selected from
    // the start does not count as a change.
    NameValueList none;
    page->CollectFieldValues(none);
    EXPECT_EQ(none.GetCount(), 0);

    text->SetValue(u"typed");
    box->SetChecked(true);
    nameless->SetValue(u"y");
    // The select takes several options, so this adds option 0 to the preselected option 1 and does
    // not replace it.
    select->SelectOption(0);
    NameValueList changed;
    page->CollectFieldValues(changed);
    ASSERT_EQ(changed.GetCount(), 3);
    EXPECT_EQ(Utf8(changed.NameAt(0)), "q");
    EXPECT_EQ(Utf8(changed.ValueAt(0)), "typed");
    EXPECT_EQ(Utf8(changed.NameAt(1)), "b");
    // A checked box is reported as \"check\", not with its own value \"on\".
    EXPECT_EQ(Utf8(changed.ValueAt(1)), "check");
    EXPECT_EQ(Utf8(changed.NameAt(2)), "s");
    // A select reports the indexes of its chosen options, each followed by a comma, the last one
    // too.
    EXPECT_EQ(Utf8(changed.ValueAt(2)), "0,1,");

    // Collecting also marks the values as taken, so a second call finds nothing until a field
    // changes again. A caller that drops the first list cannot get it back by asking once more.
    NameValueList again;
    page->CollectFieldValues(again);
    EXPECT_EQ(again.GetCount(), 0);
}

TEST_F(ControlsTest, SelectIndexAndDisplayText)
{
    struct Row
    {
        bool multiple;
        int selected; // -1: none marked
        int index;
        const char* shown;
    };
    // With no option marked, a single select falls back to the first one, index 0, while a
    // multiple select answers -1 and shows a fixed label.
    const Row rows[] = {
        {false, -1, 0, "one"}, {true, -1, -1, "(Многооконный)"}, {false, 2, 2, "three"}, {true, 1, 1, "two"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.multiple) + " " + std::to_string(row.selected));
        MHtmlSelect select(u"s", u"", row.multiple);
        const char16_t* texts[] = {u"one", u"two", u"three"};
        for (int i = 0; i < 3; i++)
            select.AddOption(texts[i], u"", u"", i == row.selected);
        EXPECT_EQ(select.GetSelectedIndex(), row.index);
        EXPECT_EQ(Utf8(select.GetDisplayText()), row.shown);
        // Three options have the indexes 0 to 2, so 3 is just past the end. It must leave the
        // selection alone, also when nothing is selected.
        select.SelectOption(3);
        EXPECT_EQ(select.GetSelectedIndex(), row.index);
    }
    // With no options there is nothing to fall back to, so even a single select answers -1 and an
    // empty text.
    MHtmlSelect empty(u"s", u"", false);
    EXPECT_EQ(empty.GetSelectedIndex(), -1);
    EXPECT_EQ(Utf8(empty.GetDisplayText()), "");
}

TEST_F(ControlsTest, PageCommandsRunByWhereThePageCameFrom)
{
    struct Row
    {
        const char16_t* url;
        int mode;
        const char16_t* text;
        bool runs;
    };
    // The address inside a command counts as well as its prefix: ext:go:go: runs with an http
    // address and is refused with a file: one. Schemes match in either case, as the HTTPS row
    // shows. The mode alone is not enough either, since mode 0 runs everything for an ext: page
    // but not for an http one.
    const Row rows[] = {
        // The program's own pages and the proxy road run everything.
        {u"ext:page:home", 0, u"ext:quit", true},
        {u"http://127.0.0.1:8080/p", 1, u"ext:page:sysset", true},
        {u"http://127.0.0.1:8080/p", 5, u"ext:>>ext:quit", true},
        // Origin servers: navigation, jumps and phone hand-offs only.
        {u"http://127.0.0.1:8080/p", 2, u"http://127.0.0.1:8080/q", true},
        {u"http://127.0.0.1:8080/p", 2, u"HTTPS://127.0.0.1/q", true},
        {u"http://127.0.0.1:8080/p", 2, u"ext:go:go:http://127.0.0.1:8080/q", true},
        {u"http://127.0.0.1:8080/p", 2, u"ext:go:guess:https://127.0.0.1/q", true},
        {u"http://127.0.0.1:8080/p", 2, u"#part", true},
        {u"http://127.0.0.1:8080/p", 2, u"ext:tel/123", true},
        {u"http://127.0.0.1:8080/p", 2, u"tel:123", true},
        {u"http://127.0.0.1:8080/p", 2, u"ext:quit", false},
        {u"http://127.0.0.1:8080/p", 2, u"ext:down:add:a|http://x/", false},
        {u"http://127.0.0.1:8080/p", 2, u"ext:go:go:file:///etc/passwd", false},
        {u"http://127.0.0.1:8080/p", 2, u"ext:script:clientaction:1", false},
        {u"http://127.0.0.1:8080/p", 2, u"ext:script:cardmain:task0", true}, // its own deck's WML task
        {u"http://127.0.0.1:8080/p", 2, u"ext:script:goto:file:///etc/passwd", false},
        {u"http://127.0.0.1:8080/p", 2, u"file://\\My Documents\\a.txt", false},
        {u"http://127.0.0.1:8080/p", 4, u"javascript:alert(1)", false},
        {u"http://127.0.0.1:8080/p", 6, u"ext:page:sysset", false},
        {u"http://127.0.0.1:8080/p", 0, u"ext:page:sysset", false},
        // A page that lost its address is no page of the program's.
        {u"", 0, u"ext:down:add:a|http://x/", false},
    };
    RecordingUINotify sink;
    MUIApp::GetInstance().SetCurrentNotifySource(&sink);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(row.url) + " mode " + std::to_string(row.mode) + ": " + Utf8(row.text));
        urls.clear();
        // The sink is shared by the rows, so a refusal left from the row before would otherwise
        // look like one of this row.
        sink.SetText(u"");
        PagePtr page = NewPage();
        // The address and mode must be in the page's request before the link is activated, because
        // the command is judged by them at that moment.
        page->GetRequest().url = row.url;
        page->GetRequest().mode = row.mode;
        auto* link = Give(*page, std::make_unique<MLinkControl>(CString(row.text)));
        link->Activate(nullptr);
        // A command either sends exactly one address and leaves the status alone, or sends nothing
        // and sets the refusal status. Checking both catches a command dropped without a word as
        // well as one that runs and is still reported.
        EXPECT_EQ(urls.size(), row.runs ? 1u : 0u);
        CString status;
        sink.GetStatus(status, nullptr);
        EXPECT_EQ(status == kRefusedCommandStatus, !row.runs);
    }
    // The sink is a local object, so the application object must let go of it before the test
    // returns.
    MUIApp::GetInstance().SetCurrentNotifySource(nullptr);
}

TEST_F(ControlsTest, TheMakersSitesRunTheirCommands)
{
    SetMakerSiteTest([](const CString& url) { return url.Find(u"://maker.example/") > 0; });
    PagePtr page = NewPage();
    page->GetRequest().url = u"http://maker.example/p";
    page->GetRequest().mode = MPageRequest::kModeDirect;
    EXPECT_EQ(GetPageOrigin(page->GetRequest()), PageOrigin::MakerSite);
    page->GetRequest().url = u"http://other.example/p";
    EXPECT_EQ(GetPageOrigin(page->GetRequest()), PageOrigin::OriginServer);
    // The test function is kept outside the page and would go on judging pages of later tests.
    // Once it is removed, the same address counts as an ordinary origin server again.
    SetMakerSiteTest(nullptr);
    page->GetRequest().url = u"http://maker.example/p";
    EXPECT_EQ(GetPageOrigin(page->GetRequest()), PageOrigin::OriginServer);
}

TEST_F(ControlsTest, AnOptionsActionIsJudgedAsTheLinksAre)
{
    PagePtr page = NewPage();
    page->GetRequest().url = u"http://127.0.0.1:8080/p";
    page->GetRequest().mode = MPageRequest::kModeDirect;
    auto* select = new MHtmlSelect(u"s", u"", false);
    select->AddOption(u"go", u"", u"http://127.0.0.1:8080/go", true);
    select->AddOption(u"quit", u"", u"ext:quit", false);
    AddField(*page, select);
    EXPECT_EQ(select->ApplySelection(), 1);
    select->SelectOption(1);
    // The answer is 1 for a refused action too, so it does not tell whether anything was sent.
    // That shows only in the list, which still holds just the first address.
    EXPECT_EQ(select->ApplySelection(), 1);
    EXPECT_EQ(urls, std::vector<std::string>{"http://127.0.0.1:8080/go"});
    // With this flag the select sends its own handle in a client action instead of the option's
    // action. It goes out although the page comes from an origin server, where a link with a
    // written clientaction command is refused.
    select->AddFlags(MHtmlControl::kClientAction);
    EXPECT_EQ(select->ApplySelection(), 1);
    CString handle;
    select->GetHandleString(handle);
    EXPECT_EQ(urls.back(), "ext:script:clientaction:" + Utf8(handle));
    EXPECT_FALSE(select->HasActivation());
}

TEST_F(ControlsTest, LinkStatesByUrl)
{
    PagePtr page = NewPage();
    MTypeSetInfo info = LineState(*page);
    auto* link = Give(*page, std::make_unique<MLinkControl>(u"http://127.0.0.1:8080/a"));
    auto* other = Give(*page, std::make_unique<MLinkControl>(u"http://127.0.0.1:8080/b"));
    MFont* font = MFont::Get(kPageFontSize, 0);
    Append(*page, info, std::make_unique<MStringRegion>(u"a", font, -1, link, -1, false));
    Append(*page, info, std::make_unique<MStringRegion>(u"b", font, -1, other, -1, false));
    struct Row
    {
        int state;
        int shown;
        bool changes;
    };
    // The rows work on the same link one after another, so their order matters. State 1 is shown
    // as 3, and repeating it changes nothing. State 3 is shown as 0, and 4 is also shown as 0, so
    // the last row finds the link already there.
    const Row rows[] = {{1, 3, true}, {1, 3, false}, {2, 2, true}, {3, 0, true}, {4, 0, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.state);
        const int revision = page->GetRevision();
        page->SetLinkStateByUrl(u"http://127.0.0.1:8080/a", row.state);
        EXPECT_EQ(link->GetState(), row.shown);
        // Only links with the given address change; this one keeps the state it was made with.
        EXPECT_EQ(other->GetState(), 1);
        // The revision grows by one only when the shown state really changes, so a repeated report
        // leaves it alone.
        EXPECT_EQ(page->GetRevision(), revision + (row.changes ? 1 : 0));
    }
}

TEST_F(ControlsTest, FieldsAndControlsAreFoundByNameIdNumberAndHandle)
{
    PagePtr page = NewPage();
    MTypeSetInfo info = LineState(*page);
    auto* form = Give(*page, std::make_unique<MHtmlForm>(u"/f", false, u"", u"", false, false));
    // This field and the next share the name q and differ in id, so that lookups by name have to
    // choose while lookups by id do not.
    auto* first = new MHtmlControl(u"q", u"one", u"first", false);
    auto* second = new MHtmlControl(u"q", u"", u"second", false);
    auto* numbered = new MHtmlControl(u"n", u"7", 5, MHtmlControl::kHidden, false);
    auto* radio = new MHtmlControl(u"r", u"a", u"", false);
    auto* checked = new MHtmlControl(u"r", u"b", u"", true);
    radio->SetType(MHtmlControl::kRadio);
    checked->SetType(MHtmlControl::kRadio);
    for (MHtmlControl* field : {first, second, numbered, radio, checked})
        form->AddField(field);
    MControl* firstControl = AddField(*page, first);
    for (MHtmlControl* field : {second, numbered, radio, checked})
        AddField(*page, field);
    auto region = std::make_unique<MRegion>();
    // Only the first control gets a region. Its top at 300 is what the position lookup answers
    // further down.
    region->SetControl(firstControl);
    Append(*page, info, std::move(region))->SetBounds(0, 300, 50, 20);

    EXPECT_EQ(page->FindFieldById(u"second"), second);
    EXPECT_EQ(page->FindFieldByName(u"q", false, nullptr), first);
    // The last argument is the field to go on from: null gives the first match, and passing that
    // match gives the next one. With the flag set to true, the second field, whose value is empty,
    // is no longer found.
    EXPECT_EQ(page->FindFieldByName(u"q", false, first), second);
    EXPECT_EQ(page->FindFieldByName(u"q", true, first), nullptr);
    // A type of -1 accepts any type. Asking for a text field with the same number finds nothing,
    // because field 5 is hidden.
    EXPECT_EQ(page->FindFieldByNumber(5, -1), numbered);
    EXPECT_EQ(page->FindFieldByNumber(5, MHtmlControl::kText), nullptr);
    EXPECT_EQ(page->FindControlById(5)->GetField(), numbered);
    EXPECT_EQ(page->FindControlByName(u"first"), firstControl);
    // The field with this id was found above, but its control has no region here and no index is
    // answered for it.
    EXPECT_EQ(page->FindControlIndexByName(u"second"), -1);
    EXPECT_TRUE(page->HasControl(firstControl));
    CString value;
    // Of the two radio buttons named r the checked one supplies the value, though the unchecked
    // one comes first.
    EXPECT_TRUE(page->GetSubmitValueByName(u"r", value));
    EXPECT_EQ(Utf8(value), "b");
    int number = 0;
    auto* counter = new MHtmlControl(u"c", u"42", u"count", false);
    AddField(*page, counter);
    EXPECT_TRUE(page->GetFieldIntById(u"count", number));
    EXPECT_EQ(number, 42);
    EXPECT_TRUE(page->SetFieldValueById(u"second", u"typed"));
    EXPECT_TRUE(page->GetFieldValueById(u"second", value));
    EXPECT_EQ(Utf8(value), "typed");
    // An unknown id is reported by the answer false, so a caller has to check it before using the
    // value.
    EXPECT_FALSE(page->GetFieldValueById(u"none", value));

    // The saved view position of a control, by its name.
    PageViewPos position;
    position.controlName = u"first";
    position.scrollY = 250;
    EXPECT_EQ(page->GetControlTopByName(u"first"), 300);
    // The name decides the focus and the saved offset decides the scrolling: the view goes to 250,
    // not to the control's top at 300.
    EXPECT_TRUE(page->RestoreFocus(position));
    EXPECT_EQ(page->GetFocusIndex(), 0);
    EXPECT_EQ(page->GetScrollY(), 250);
    // No control on this page goes by this name, so there is nothing to restore and the answer is
    // false.
    position.controlName = u"0";
    EXPECT_FALSE(page->RestoreFocus(position));

    // The index is passed by reference and carries the place from one call to the next, so the
    // order of these calls matters. Starting from -1 includes the first resource; the form was
    // given to the page before the fields and is found at 0.
    int index = -1;
    EXPECT_EQ(page->NextResourceOfType(index, 2, true), form);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(page->NextFieldOfType(index, MHtmlControl::kRadio, true), radio);
    EXPECT_EQ(page->NextFieldOfType(index, MHtmlControl::kRadio, false), nullptr);
}

} // namespace
} // namespace tovix::test
