#pragma once

#include "render/page/MTypeSetInfo.h"
#include "render/typeset/MImgCacheUnit.h"
#include "render/typeset/MWidthSpec.h"

#include "base/thread/RefPtr.h"
#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

#include <deque>
#include <memory>
#include <utility>
#include <vector>

class IDisplayZone;
class IImageObject;
class IScriptAction;
class MBackground;
class MBrush;
class MButtonControl;
class MCSSBoxStyle;
class MControl;
class MDivControl;
class MDivRegion;
class MFont;
class MHTMLTable;
class MHtmlControl;
class MHtmlForm;
class MHtmlOption;
class MHtmlSelect;
class MLinkControl;
class MMenuItemList;
class MQZPage;
class MRegion;
class MResource;
class MRsBuf;
class MTypesetRegion;
struct MBtnRow;
struct MMenuRow;

// The page builder. Every loader, tag handler, server-page reader and local page feeds one typesetter calls
// in document order; each call becomes regions that are laid out at once against the line state (this
// object's base) and appended to the page, so that a page is readable while it loads. The typesetter is used
// by one thread at a time; it holds the page's lock around each layout and append, so the UI thread can paint
// the page meanwhile.
//
// Its operations live in several files: the core (MTypeSet.cpp), text, fonts, colours, links and lists
// (MTypeSetText.cpp), controls and forms (MTypeSetControls.cpp), fields and collapsible blocks
// (MTypeSetForms.cpp), images and rules (MTypeSetImages.cpp), CSS boxes and backgrounds (MTypeSetCSS.cpp),
// tables (MTypeSetTables.cpp).
class MTypeSet : public MTypeSetInfo, public MImgCacheUnit
{
public:
    // Typeset command kinds (MTypesetRegion).
    static constexpr int kMark = 0;
    static constexpr int kLineBreak = 1;
    static constexpr int kLineEnd = 2;
    static constexpr int kParagraph = 3;
    static constexpr int kIndent = 4;
    static constexpr int kVerticalGap = 5;
    static constexpr int kHorizontalGap = 6;
    static constexpr int kAlignCode = 7;
    static constexpr int kLineAlign = 8;
    static constexpr int kVisibility = 11;
    static constexpr int kAlignBlockRight = 12;
    static constexpr int kAlignBlockCentre = 13;
    static constexpr int kAlignBlockOther = 14;
    static constexpr int kMarginPadding = 15;

    // List marker styles.
    static constexpr int kListUpperLetters = 1;
    static constexpr int kListLowerLetters = 2;
    static constexpr int kListDecimal = 3;
    static constexpr int kListDisc = 4;
    static constexpr int kListSquare = 5;
    static constexpr int kListCircle = 6;

    // A typesetter for the page, Init'ed with the UI's page font, the page's view width and the user's line
    // spacing.
    static std::unique_ptr<MTypeSet> Create(MQZPage* page);

    MTypeSet();
    // Deletes an unfinished menu, every unclosed background and every pending margin/padding record; an open
    // link is handed to the page (its regions point to it).
    ~MTypeSet() override;
    MTypeSet(const MTypeSet&) = delete;
    MTypeSet& operator=(const MTypeSet&) = delete;

    // Core (MTypeSet.cpp).

    // Binds the page and starts the box (0, 0, width). On a page with regions, typesetting continues to the
    // right of the last one; on an empty page a default form for fields outside forms becomes its first
    // resource. Answers true.
    bool Init(MQZPage* page, MFont* font, int width, int spacing);
    // Base and current font := font (pushed), font height := its height, the page's base font := font.
    void SetBaseFont(MFont* font);
    // Gives the page the control (when given) as a resource, lays the region out and appends it.
    void AddRegion(std::unique_ptr<MRegion> region, std::unique_ptr<MControl> control);
    void AddRegion(std::unique_ptr<MRegion> region);
    void AddTypesetCommand(int kind, int value);
    // A line break; the page's content height := the cursor y.
    void AddLineBreak();
    // A paragraph; the page's content height := the cursor y once it is 801 or more. Right after a list
    // marker nothing: the item's first paragraph begins on the marker's line.
    void AddParagraphBreak();
    void AddLineEnd();
    void AddIndent();
    // Nothing for 0.
    void AddVerticalSpace(int n);
    void AddHorizontalSpace(int n);
    // Content until the next call is laid out hidden (visible 0) or shown.
    void SetVisibility(int visible);
    void PushAlign(int code);
    void PopAlign();
    void PushLineAlign(int code);
    void PopLineAlign();
    void PushAlignBlock(int code);
    void PopAlignBlock();
    // The page takes the zone, lays its zones out again in its outer rectangle, and the box starts again in
    // what they leave.
    void AddPageZone(zentlib::RefPtr<IDisplayZone> zone);
    MQZPage* GetPage() const { return m_page; }
    MRegion* GetLastRegion() const;
    // The UI application object's hi-res flag.
    static bool IsLargeScreen();
    void SetTitle(const CString& title);
    // The page takes the action.
    void SetPageScriptAction(std::unique_ptr<IScriptAction> action);
    // Null changes nothing.
    void SetPageBrush(std::unique_ptr<MBrush> brush);
    void SetBackgroundColor(int colour);
    void SetBackgroundGradient(int from, int to, bool vertical);
    void BeginMenu();
    void AddMenuItem(const CString& text, const CString& url);
    void AddMenuItemText(const WCHAR* text, const WCHAR* url);
    void AddMenuCommand(const WCHAR* text, int command);
    void AddMenuItems(const MMenuRow* rows);
    // The page takes the menu.
    void EndMenu();
    // Appends the rows to the page's button table, a new one when the page has none or fresh is set.
    void AddButtonRows(const MBtnRow* rows, bool fresh);
    bool FocusRegion(int mode, int index);
    void RelayoutPage();
    // Lowers the name in place; a "pay_wap_url" meta marks the page paid. Answers 0.
    int CheckMetaName(CString& name);
    BYTE IsPaidPage() const { return m_paidPage; }

    // Text, fonts, colours, links and lists (MTypeSetText.cpp).

    // To the pending option of an open select, else the open text area, else the open button, else a text run
    // of the open link.
    void AddText(const CString& text);
    void AddTextChars(const WCHAR* chars);
    void AddStringRegion(const CString& text, MLinkControl* link);
    void AddLinkText(const CString& text, const CString& url, bool underline, int colour);
    void AddStyledLinkText(const CString& text, const CString& url, DWORD style, int colour, int sizeDelta);
    void PushFontSize(int size);
    void PushFontStyle(DWORD style, int delta);
    void PushFont(DWORD style, int size, bool scalable);
    void PopFont();
    void BeginBigFont();
    void BeginSmallFont();
    void BeginBold();
    void BeginItalic();
    void BeginUnderline();
    void BeginStrike();
    void EndStrike();
    void PushColor(int colour);
    void PopColor(bool toDefault);
    void BeginLink(const CString& url, BYTE flag, bool script);
    void EndLink();
    bool IsInLink() const { return m_openLink != nullptr; }
    void SetPlainLinks(bool on) { m_plainLinks = on ? 1 : 0; }
    void BeginFormLinks() { m_formLinks = 1; }
    void EndFormLinks() { m_formLinks = 0; }
    void AddAnchor(const CString& name);
    // A list nested in another keeps the outer one's style and counter until its EndList.
    void BeginList(int style, int start);
    void EndList();
    void SetListStyle(int style) { m_listStyle = style; }
    void AddListMarker();
    void AddResource(std::unique_ptr<MResource> resource);
    // Offers the arrived object to the page's regions and gives it to the page.
    void DeliverResource(const CString& url, std::unique_ptr<IImageObject> object);
    void SetImageById(std::unique_ptr<IImageObject> object, int imageId);

    // Controls and forms (MTypeSetControls.cpp).

    void BeginForm(const CString& action, bool post, const CString& encodingType, const CString& charset);
    // Keeps the form while a link is open.
    void EndForm();
    // Joins the control to the current form and shows it in a control region.
    void AddControl(std::unique_ptr<MControl> control);

    // Fields and collapsible blocks (MTypeSetForms.cpp).

    void AddEditControl(const CString& name, const CString& value, const CString& id, int rows, int maxLength,
                        bool password, int size);
    void BeginTextArea(const CString& name, const CString& value, const CString& id, int rows, int maxLength,
                       bool password);
    void EndTextArea();
    void BeginSelect(const CString& name, bool multiple, const CString& id, bool clientAction);
    // valueIsLabel: the option's value is the label that follows (an HTML option without a value).
    void BeginOption(const CString& value, bool selected, const CString& actionUrl,
                     bool valueIsLabel = false);
    void EndOption();
    void AddSelectOption(const CString& text, const CString& value, const CString& actionUrl, bool selected);
    void SelectOption(int index);
    void EndSelect(const CString& selectedList);
    void AddSelectControl(std::unique_ptr<MHtmlSelect> select);
    void AddCheckControl(const CString& name, const CString& value, const CString& id, bool checked,
                         int type);
    void AddButton(const CString& name, const CString& label, const CString& id, int type);
    void AddCommandButton(const CString& label, const CString& command);
    void BeginButton(const CString& name, const CString& value, int kind, const CString& id);
    void EndButton();
    void AddImageButton(const CString& name, const CString& label, const CString& id, bool centred,
                        const CString& imageUrl, int width, int height);
    void AddHiddenField(const CString& name, const CString& value, const CString& id);
    // NOTE: the page's value is never the path (only the file chooser sets it).
    void AddFileField(const CString& name, const CString& value, const CString& id, int chooserValue);
    // A collapsible block, collapsed. Without an id it gets one and a show/hide button (titled unless the
    // style is 0 and the title empty); with an id it has none (the page's "ext:div:" commands show it).
    void BeginDiv(const CString& title, int collapsedStyle, const CString& id);
    // Ends the innermost open block (the end marker takes the id, or the block's); an untitled button gets
    // the block's summary and line count. Nothing when no block is open.
    void EndDiv(const CString& id);

    // Images and rules (MTypeSetImages.cpp).

    // Always one pixel thick; flags 2 makes it dotted. Without a colour (-1) it takes the text colour, grey
    // when none is set.
    void AddHorizontalRule(int colour, int flags);
    // Nothing for an empty URL or a negative size. The key is the URL with "#w,h", or "#0,0" for the natural
    // size.
    void AddImageRegion(const CString& url, int width, int height, bool centred, MControl* control,
                        const CString& alt, bool natural);
    void AddImage(const CString& url, int width, int height, bool centred, const CString& alt, bool natural);
    // A built-in image at 100 %, given to the page and shown linked to the open link.
    void AddLocalImage(const MRsBuf& imageData);

    // CSS boxes and block backgrounds (MTypeSetCSS.cpp).

    void BeginBackground(int colour, bool closeOpen);
    void BeginColorBlock(int colour) { BeginBackground(colour, true); }
    void EndColorBlock() { EndBackground(); }
    void BeginCSSBox(const MCSSBoxStyle& boxStyle);
    void BeginStyledBox(int colour, int secondColour, bool vertical, int top, int bottom, int left,
                        int right);
    void EndBackground();
    void FinishBackground(std::unique_ptr<MBackground> block);
    void BeginCSSMarginPadding(const MCSSMarginPaddingStyle& record);
    void EndCSSMarginPadding();
    void BeginBlock() { AddParagraphBreak(); }
    void EndBlock() { AddLineEnd(); }
    int GetBackgroundColor() const { return m_backgroundColour; }

    // Tables (MTypeSetTables.cpp).

    void BeginTable(const MWidthSpec& width, int colour, int frameColour);
    void BeginTableRow();
    void BeginCell(int rowSpan, int colSpan, const MWidthSpec& width, int fillColour, int frameColour);
    void EndCell();
    void EndTableRow();
    void EndTable();

    // What the typesetter is building (for the parts that add to it).
    MFont* GetCurrentFont() const { return m_currentFont; }
    MFont* GetBaseFontOfPage() const { return m_baseFont; }
    int GetCurrentColor() const { return m_colour; }
    MHtmlForm* GetCurrentForm() const { return m_currentForm; }
    MHtmlForm* GetDefaultForm() const { return m_defaultForm; }
    MLinkControl* GetOpenLink() const { return m_openLink.get(); }
    MHtmlControl* GetCurrentField() const { return m_currentField; }
    void SetWrapSuppressed(bool on) { m_wrapSuppressed = on ? 1 : 0; }
    void SetRightInset(int inset) { m_rightInset = inset; }

private:
    // The font of that size and style made current and pushed.
    void PushCurrentFont(int size, DWORD style);
    // The open button's label := text (MTypeSetForms.cpp).
    void LabelOpenButton(const CString& text);
    // Closes the open link: it joins the current form when form links are on, becomes a page resource, and
    // the underline font it pushed is popped.
    void CloseLink();

    BYTE m_paidPage = 0;
    BYTE m_wrapSuppressed = 0;
    int m_rightInset = 0;
    MHtmlControl* m_currentField = nullptr;
    std::unique_ptr<MHtmlSelect> m_currentSelect;
    int m_backgroundColour = -1;
    // The page's own colour (-1: the skin's), what text lies on outside blocks and cells.
    int m_pageBackgroundColour = -1;
    std::deque<std::unique_ptr<MCSSMarginPaddingStyle>> m_marginPaddingStack;
    std::deque<int> m_lineAlignStack;
    std::deque<MHTMLTable*> m_tableStack;
    // The background around each open table, what its cells without a fill lie on.
    std::deque<int> m_tableBackgrounds;
    std::deque<std::unique_ptr<MBackground>> m_backgroundStack;
    std::deque<MFont*> m_fontStack;
    std::deque<MDivRegion*> m_divStack;
    std::deque<MDivControl*> m_divControlStack;
    std::deque<int> m_alignStack;
    std::deque<MTypesetRegion*> m_alignBlockStack;
    std::deque<int> m_colourStack;
    std::unique_ptr<MMenuItemList> m_menu;
    int m_colour = -1;
    MFont* m_currentFont = nullptr;
    MFont* m_baseFont = nullptr;
    MQZPage* m_page = nullptr;
    MHtmlForm* m_defaultForm = nullptr;
    MHtmlForm* m_currentForm = nullptr;
    std::unique_ptr<MButtonControl> m_openButton; // a button element never ended was never shown
    std::unique_ptr<MLinkControl> m_openLink;
    std::unique_ptr<MHtmlOption> m_pendingOption;
    bool m_pendingValueIsLabel = false;
    MHtmlControl* m_textSink = nullptr;
    // Whether the open link pushed an underline font (script links push none, so their end pops none).
    BYTE m_linkUnderlined = 0;
    BYTE m_formLinks = 0;
    BYTE m_plainLinks = 0;
    int m_listStyle = kListCircle;
    int m_listCounter = 1;
    // The style and counter of each list around the current one.
    std::vector<std::pair<int, int>> m_outerLists;
    // The marker AddListMarker added last (not owned; only compared) and the page's region count after it.
    const MRegion* m_listMarker = nullptr;
    int m_regionsAtMarker = -1;
};
