#pragma once

#include "markup/css/MCSSElement.h"
#include "markup/css/MCSSParser.h"

#include "net/http/MURL.h"
#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

#include <deque>

class MCSSStyleSheet;
class MCSSUnit;
class MQZPage;
class MTag;
class MTypeSet;
class MWapScriptAction;

// What one styled element opened, for its end tag to close: the element's composite rule (null when no rule
// applies) and a mark for each thing its start pushed.
struct MStyleToken
{
    MCSSUnit* style = nullptr;
    const MTag* tag = nullptr; // not owned
    BYTE box = 0;
    BYTE visibility = 0;
    BYTE marginPadding = 0;
    BYTE alignment = 0;
    BYTE font = 0;
    BYTE colour = 0;
};

// The markup tag handler: turns the tags of a deck (text, headings, fonts, colours, links, lists, forms and
// fields, images, tables, blocks, style and script text, meta tags and the WML elements) into typesetter
// calls, applying the document's style sheet and the elements' style attributes on the way. The markup page
// loader derives from it: it binds a typesetter, its page, the deck's sheet and the page's script action,
// sets the base URL, then hands every tag of the meta tags, the template card and the current card to OnTag
// in document order; the handler asks it back for images (RequestImage) and imported sheets (OnImport).
//
// Empty elements must come as a start tag followed by its end tag (the deck builder splits them); a tag that
// is not a start tag counts as an end. Every call is made on the loading thread. The tags must outlive the
// walk (the element chain points to their ids). Nothing fails: a missing attribute reads as empty text or -1,
// unbalanced end tags only pop what is there, and a style is closed only by an end tag of its own element.
class MWMLTagHandler : public ICSSParserEventListner
{
public:
    MWMLTagHandler();
    ~MWMLTagHandler() override;
    MWMLTagHandler(const MWMLTagHandler&) = delete;
    MWMLTagHandler& operator=(const MWMLTagHandler&) = delete;

    // None is owned. sheet may be null (no CSS then); action may be null (the WML events, timer and tasks
    // are then dropped).
    void BeginTypeset(MTypeSet* typeset, MQZPage* page, MCSSStyleSheet* sheet, MWapScriptAction* action);
    // Forgets the typesetter, page, sheet and action; the style tokens and open elements left are dropped.
    void EndTypeset();

    void OnTag(MTag& tag);
    // Pushes the element on the chain of open elements; finds its rule (the sheet's rules and its own style
    // and align attributes) and opens what the rule asks for: list style, colour, font, line alignment,
    // margins and paddings, a CSS box, hidden content.
    void ApplyTagStyle(const MTag& tag, bool pushElement, bool applyStyle);
    // Pops the chain; closes what the last style token opened when it belongs to an element of the same id.
    void PopTagStyle(const MTag& tag, bool popElement, bool closeStyle);

    // Links, images, forms and style sheets are resolved against it; a "base" element changes it.
    MURL& GetBaseUrl() { return m_baseUrl; }
    // The text of the open "style" or "script" element so far.
    const CString& GetStyleText() const { return m_styleText; }

protected:
    // Starts fetching an image of the page (once per URL); its placeholder's key is the URL with "#0,0".
    virtual void RequestImage(const CString& url) = 0;

    MTypeSet* GetTypeset() const { return m_typeset; }
    MQZPage* GetPage() const { return m_page; }

private:
    void OnTextTag(const MTag& tag);
    // The white space that stood before a tag, as one blank after text.
    void KeepSpace();
    // What the start tag and the end tag of one element do; a null step does nothing.
    using TagStep = void (*)(MWMLTagHandler& handler, const MTag& tag);
    struct ElementSteps
    {
        int elementId;
        TagStep start;
        TagStep end;
    };
    // The element's steps; null for an element that takes none.
    static const ElementSteps* FindElementSteps(int elementId);
    // Runs the start (start true) or end step of the tag's element.
    void OnElementTag(const MTag& tag, bool start);
    void StartLink(const MTag& tag);
    void AddImage(const MTag& tag);
    void StartFont(const MTag& tag);
    void StartHeading(const MTag& tag);
    void EndHeading(const MTag& tag);
    void StartList(const MTag& tag);
    void StartBody(const MTag& tag);
    void StartForm(const MTag& tag);
    void EndForm();
    void OnInput(const MTag& tag);
    void StartSelect(const MTag& tag);
    void EndSelect();
    void StartOption(const MTag& tag);
    void StartTable(const MTag& tag);
    void StartCell(const MTag& tag);
    void StartCard(const MTag& tag);
    void OnTaskTag(const MTag& tag);
    void OnMeta(const MTag& tag);
    void OnMetaRefresh(const CString& content);
    void OnMetaCacheControl(const CString& content);
    void EndStyle();
    // The rule of the element's style and align attributes, owned by the sheet; null without either.
    MCSSUnit* BuildStyleRule(const MTag& tag);
    void PushTagStyle(const MTag& tag);
    void OpenStyle(MStyleToken& token);
    void OpenBox(MStyleToken& token);
    void CloseStyle(const MStyleToken& token);
    // A link's address: "ext:" texts as written, telephone links as the phone hand-off, others resolved.
    CString LinkFromHref(const CString& href) const;
    CString Resolve(const CString& link) const;

    MTypeSet* m_typeset = nullptr;
    MQZPage* m_page = nullptr;
    MCSSStyleSheet* m_sheet = nullptr;
    MWapScriptAction* m_scriptAction = nullptr;
    MURL m_baseUrl;
    BYTE m_inTitle = 0;
    BYTE m_inStyle = 0;
    // A select or text area is open: its texts are labels and values, not running text.
    BYTE m_inField = 0;
    // Set while a WML card is typeset.
    BYTE m_inCard = 0;
    CString m_styleText;
    CString m_selectInitialValue;
    std::deque<MStyleToken> m_styleTokens;
    MCSSElementChain m_elements;
};
