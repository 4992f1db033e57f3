/*
 * Builds form fields, buttons, selects and collapsible blocks. Visible controls end in AddControl,
 * which joins them to the open form and gives them a region, while hidden fields and image buttons
 * skip it and join the form themselves. Text areas, selects, options and buttons are opened first,
 * filled by the text that follows and closed by their End call. Collapsible blocks are kept on two
 * parallel stacks, one for start markers and one for buttons, which have to be pushed and popped
 * together.
 */
#include "render/typeset/MTypeSet.h"

#include "render/typeset/MTypesetRegion.h"

#include "render/page/MButtonControl.h"
#include "render/page/MCheckControl.h"
#include "render/page/MDivControl.h"
#include "render/page/MDivRegion.h"
#include "render/page/MEditControl.h"
#include "render/page/MFileEditControl.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MHtmlForm.h"
#include "render/page/MHtmlOption.h"
#include "render/page/MHtmlSelect.h"
#include "render/page/MImageRegion.h"
#include "render/page/MQZPage.h"
#include "render/page/MSelectControl.h"

#include "base/text/CharClasses.h"
#include "base/stream/MStrTokenizer.h"

#include <vector>

namespace
{

// A collapsed block's summary: how many lines it hides, by a rough measure, and the start of its text.
constexpr int kCharWidth = 16;
constexpr int kImageWidth = 30;
constexpr int kSummaryRuns = 4;
constexpr int kSummaryLength = 8;

// Text runs count kCharWidth a character, images that are not centred kImageWidth; a centred image, a line
// break or a line end starts a new line. NOTE: with a line width of 0 or less (a box squeezed by nested
// boxes) the counting ends at once, at one line, where it never ended.
int CountBlockLines(const std::vector<MRegion*>& regions, size_t from, int lineWidth)
{
    if (lineWidth <= 0)
        return 1;
    int count = 1;
    int accumulated = 0;
    for (size_t i = from; i < regions.size(); i++)
    {
        const MRegion* region = regions[i];
        bool newLine = false;
        switch (region->GetKind())
        {
        case MRegion::kText:
            accumulated += kCharWidth * region->GetText().GetLength();
            if (accumulated > lineWidth)
            {
                // The minus 1 keeps an exactly full line from wrapping. At line width 200, 30
                // characters make 480: 479 / 200 adds 2 lines and leaves 80 on the last one. A
                // total of 400 adds 1 and leaves 200.
                const int wrapped = (accumulated - 1) / lineWidth;
                count += wrapped;
                accumulated -= wrapped * lineWidth;
            }
            break;
        // An image's width is only added up here; whether the line overflows is decided at the
        // next text run.
        case MRegion::kImage:
            if (static_cast<const MImageRegion*>(region)->IsCentred())
                newLine = true;
            else
                accumulated += kImageWidth;
            break;
        case MRegion::kTypesetCommand:
        {
            const int command = static_cast<const MTypesetRegion*>(region)->GetCommand();
            // Other commands, paragraphs among them, do not count as a new line.
            newLine = command == MTypeSet::kLineBreak || command == MTypeSet::kLineEnd;
            break;
        }
        default:
            break;
        }
        if (newLine)
        {
            count++;
            accumulated = 0;
        }
    }
    return count;
}

// Up to kSummaryRuns text runs, each followed by a blank; past kSummaryLength characters, cut there and
// "..." added.
CString SummarizeBlock(const std::vector<MRegion*>& regions, size_t from)
{
    CString summary;
    int runs = 0;
    for (size_t i = from; i < regions.size() && runs < kSummaryRuns; i++)
    {
        if (regions[i]->GetKind() != MRegion::kText)
            continue;
        summary += regions[i]->GetText() + u" ";
        runs++;
        // The added blank counts towards the length. A first run of 8 characters makes 9 and is
        // shown as those 8 with "...", while one of 7 makes 8 and the loop goes on.
        if (summary.GetLength() > kSummaryLength)
            return summary.Left(kSummaryLength) + u"...";
    }
    return summary;
}

std::unique_ptr<MHtmlControl> NewField(const CString& name, const CString& value, const CString& id, int type,
                                       bool checked = false)
{
    auto field = std::make_unique<MHtmlControl>(name, value, id, checked);
    field->SetType(type);
    return field;
}

} // namespace

void MTypeSet::AddEditControl(const CString& name, const CString& value, const CString& id, int rows,
                              int maxLength, bool password, int size)
{
    auto control = std::make_unique<MEditControl>(maxLength, m_baseFont, password, size);
    // Text fields are made checked: a form submits every checked field, and a text field always has its say.
    control->SetField(
        NewField(name, value, id, password ? MHtmlControl::kPassword : MHtmlControl::kText, true));
    // A row count below 1 becomes 3.
    control->SetRows(rows < 1 ? 3 : rows);
    AddControl(std::move(control));
}

void MTypeSet::BeginTextArea(const CString& name, const CString& value, const CString& id, int rows,
                             int maxLength, bool password)
{
    m_textSink = nullptr;
    AddEditControl(name, value, id, rows, maxLength, password, -1);
    // AddEditControl ends in AddControl, which has just set m_currentField to the new field. From
    // here on text goes into that field until EndTextArea.
    m_textSink = m_currentField;
}

void MTypeSet::EndTextArea()
{
    m_textSink = nullptr;
}

void MTypeSet::BeginSelect(const CString& name, bool multiple, const CString& id, bool clientAction)
{
    // The select is only collected here and reaches the page in EndSelect. One still open from
    // before is discarded.
    m_currentSelect = std::make_unique<MHtmlSelect>(name, id, multiple);
    if (clientAction)
        m_currentSelect->AddFlags(MHtmlControl::kClientAction);
}

void MTypeSet::BeginOption(const CString& value, bool selected, const CString& actionUrl, bool valueIsLabel)
{
    // The label starts empty, because the text that follows supplies it before EndOption.
    m_pendingOption = std::make_unique<MHtmlOption>(CString(), value, selected);
    m_pendingOption->actionUrl = actionUrl;
    m_pendingValueIsLabel = valueIsLabel;
}

void MTypeSet::EndOption()
{
    if (!m_pendingOption || !m_currentSelect)
        return;
    // The label is complete only now, so a value that equals it cannot be set any earlier.
    if (m_pendingValueIsLabel)
        m_pendingOption->value = m_pendingOption->text;
    m_currentSelect->AddOptionCopy(*m_pendingOption);
    m_pendingOption.reset();
}

void MTypeSet::AddSelectOption(const CString& text, const CString& value, const CString& actionUrl,
                               bool selected)
{
    if (m_currentSelect)
        m_currentSelect->AddOption(text, value, actionUrl, selected);
}

void MTypeSet::SelectOption(int index)
{
    if (!m_currentSelect)
        return;
    // A negative index means the last option: with 5 options, -1 selects index 4.
    m_currentSelect->SelectOption(index < 0 ? m_currentSelect->GetOptionCount() - 1 : index);
}

void MTypeSet::EndSelect(const CString& selectedList)
{
    if (!m_currentSelect)
        return;
    if (!selectedList.IsEmpty())
    {
        MStrTokenizer pieces(selectedList);
        while (pieces.Next(u";"))
        {
            // The list counts from 1, so "2;4" selects the indexes 1 and 3. Numbers beyond the
            // last option are skipped, and a 0 becomes -1, which SelectOption takes as the last
            // option.
            const int n = ParseDecimal(pieces.GetTokenString());
            if (n - 1 < m_currentSelect->GetOptionCount())
                SelectOption(n - 1);
        }
    }
    AddSelectControl(std::move(m_currentSelect));
}

void MTypeSet::AddSelectControl(std::unique_ptr<MHtmlSelect> select)
{
    if (!select)
        return;
    auto control = std::make_unique<MSelectControl>(m_baseFont);
    control->SetField(std::move(select));
    AddControl(std::move(control));
}

void MTypeSet::AddCheckControl(const CString& name, const CString& value, const CString& id, bool checked,
                               int type)
{
    auto control = std::make_unique<MCheckControl>(m_baseFont);
    control->SetField(NewField(name, value, id, type, checked));
    MHtmlControl* field = control->GetField();
    // AddControl joins a control only to an open form, so a radio button outside forms has to join
    // the default one here, if there is one.
    if (type == MHtmlControl::kRadio && !m_currentForm && m_defaultForm)
    {
        // So that it unchecks the other radios of its name outside forms.
        m_defaultForm->AddField(field);
        control->SetForm(m_defaultForm);
    }
    AddControl(std::move(control));
}

void MTypeSet::AddButton(const CString& name, const CString& label, const CString& id, int type)
{
    CString shown = label;
    if (shown.IsEmpty() && type == MHtmlControl::kSubmit)
        shown = u"Подписка";
    else if (shown.IsEmpty() && type == MHtmlControl::kReset)
        shown = u"Сброс";
    auto control = std::make_unique<MButtonControl>(shown, m_baseFont);
    // The field keeps the label as given. A submit button without one shows the default caption,
    // but its field's value stays empty.
    control->SetField(NewField(name, label, id, type));
    AddControl(std::move(control));
}

void MTypeSet::AddCommandButton(const CString& label, const CString& command)
{
    auto control = std::make_unique<MButtonControl>(label, m_baseFont);
    control->SetCommandText(command);
    AddControl(std::move(control));
}

void MTypeSet::BeginButton(const CString& name, const CString& value, int kind, const CString& id)
{
    // The button is held back until EndButton, so that the text in between can become its label.
    // Kind 1 makes a reset button, any other kind a plain one.
    auto control = std::make_unique<MButtonControl>(value, m_baseFont);
    control->SetField(NewField(name, value, id, kind == 1 ? MHtmlControl::kReset : MHtmlControl::kButton));
    // The form is noted at the start, so the button keeps it even if the form is closed before
    // EndButton.
    control->SetForm(m_currentForm);
    m_openButton = std::move(control);
}

void MTypeSet::LabelOpenButton(const CString& text)
{
    // The caller has to make sure that a button is open.
    m_openButton->SetLabel(text);
}

void MTypeSet::EndButton()
{
    if (!m_openButton)
        return;
    AddControl(std::move(m_openButton));
}

void MTypeSet::AddImageButton(const CString& name, const CString& label, const CString& id, bool centred,
                              const CString& imageUrl, int width, int height)
{
    auto button = std::make_unique<MButtonControl>(label, m_baseFont);
    // The field's name gets the suffix ".y", so "go" becomes "go.y".
    button->SetField(NewField(name + u".y", CString(), id, MHtmlControl::kImageSubmit));
    MHtmlControl* field = button->GetField();
    if (m_currentForm)
    {
        m_currentForm->AddField(field);
        button->SetForm(m_currentForm);
    }
    MButtonControl* shown = button.get();
    // The button is shown by an image region, not a control region, so it goes to the page as a
    // resource. This comes before the image is added, because that region refers to the button. A
    // width and height of 0 ask for the natural size.
    AddResource(std::move(button));
    AddImageRegion(imageUrl, width, height, centred, shown, label, width == 0 && height == 0);
}

void MTypeSet::AddHiddenField(const CString& name, const CString& value, const CString& id)
{
    auto control = std::make_unique<MControl>();
    // Made checked, like the text fields, so that the form submits it.
    control->SetField(NewField(name, value, id, MHtmlControl::kHidden, true));
    MHtmlControl* field = control->GetField();
    if (m_currentForm)
    {
        m_currentForm->AddField(field);
        control->SetForm(m_currentForm);
    }
    // A hidden field takes no place in the layout, so it becomes a resource without a region.
    // Outside a form it joins none.
    AddResource(std::move(control));
}

void MTypeSet::AddFileField(const CString& name, const CString&, const CString& id, int chooserValue)
{
    auto control = std::make_unique<MFileEditControl>(m_currentFont, chooserValue);
    control->SetField(NewField(name, CString(), id, MHtmlControl::kFile, true));
    AddControl(std::move(control));
}

void MTypeSet::BeginDiv(const CString& title, int collapsedStyle, const CString& id)
{
    AddParagraphBreak();
    // The second argument tells the start marker (true) from the end marker (false) that EndDiv
    // makes.
    auto region = std::make_unique<MDivRegion>(true, true);
    MDivRegion* start = region.get();
    MDivControl* button = nullptr;
    if (id.IsEmpty())
    {
        std::unique_ptr<MDivControl> made;
        if (collapsedStyle == 0 && title.IsEmpty())
            made = std::make_unique<MDivControl>(start, nullptr);
        else
            made = std::make_unique<MDivControlEx>(start, nullptr, title, m_baseFont);
        button = made.get();
        // The button is added before the start marker and so stands outside the block it opens. It
        // knows only the start so far; EndDiv supplies the end.
        AddControl(std::move(made));
        // NOTE: the block's own id is its marker's place in the page, the same from run to run, negated so
        // that it is not a page's numeric id.
        CString own;
        // The button's region is counted already: with 12 regions on the page the marker will be
        // the 13th, and the id is "-13".
        own.Format(u"%d", -(m_page->GetRegionCount() + 1));
        start->SetId(own);
    }
    else
    {
        start->SetId(id);
    }
    // NOTE: a block with an id has no button but keeps its place on the button stack, so that its end does
    // not take the button of the block around it.
    m_divControlStack.push_back(button);
    m_divStack.push_back(start);
    AddRegion(std::move(region));
}

void MTypeSet::EndDiv(const CString& id)
{
    if (m_divStack.empty())
        return;
    MDivRegion* start = m_divStack.back();
    m_divStack.pop_back();
    auto region = std::make_unique<MDivRegion>(true, false);
    MDivRegion* end = region.get();
    end->SetId(id.IsEmpty() ? start->GetId() : id);
    MDivControl* button = nullptr;
    if (!m_divControlStack.empty())
    {
        button = m_divControlStack.back();
        m_divControlStack.pop_back();
    }
    // The pointer stays valid after the move below, since only the ownership passes to the page.
    if (button)
        button->SetEnd(end);
    AddRegion(std::move(region));
    // A block with an id has no button, and a titled button needs no summary.
    if (!button || dynamic_cast<MDivControlEx*>(button))
        return;
    MLockGuard guard(m_page->GetLock());
    const std::vector<MRegion*>& regions = m_page->GetRegions();
    size_t from = regions.size();
    // Searches backwards and stops one past the start marker. With 9 regions and the marker at
    // index 5, from stops at 6 and the decrement below makes it 5; reaching 0 means the marker was
    // not found.
    while (from > 0 && regions[from - 1] != start)
        from--;
    if (from == 0)
        return;
    from--;
    button->SetSummary(SummarizeBlock(regions, from));
    // The count is an estimate for the line width in force at the end of the block.
    button->SetLineCount(CountBlockLines(regions, from, GetLineWidth()));
}
