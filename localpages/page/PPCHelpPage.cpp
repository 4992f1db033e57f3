/*
 * Writes the help page from top to bottom straight into the typesetter: logo, version, contents,
 * then the sections. BuildPage marks the request as internal and sets the title, then drives a
 * HelpWriter, whose calls put out text in the order they are made. The sections are tied together
 * by anchors alone: the contents link to "#opt", "#net" and "#help", and each section bar links
 * back to "#root". Colours are pushed and popped in pairs around the text they apply to.
 */
#include "localpages/page/PPCHelpPage.h"

#include "localpages/page/MakerContacts.h"

#include "contracts/MPageRequest.h"
#include "contracts/WindowCommands.h"
#include "net/services/MRunEnv.h"
#include "pageload/serverpage/PageDirectives.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkin.h"
#include "render/skin/MSkinImageTable.h"
#include "render/typeset/MTypeSet.h"
#include "render/zone/MBtnBar.h"

namespace
{

constexpr int kBlue = 0x0000FF;
constexpr int kBlack = 0x000000;
constexpr int kGrey = 0xC0C0C0;
constexpr int kLogoImage = 0;

struct Term
{
    const WCHAR* term;
    const WCHAR* meaning;
};

// Instructions prints one line per entry, the term in blue and the meaning after it in black. The
// meanings carry their own leading " - ", since nothing is put between the two.
constexpr Term kGestures[] = {
    {u"Вверх экрана", u" - Сдвинуть вверх"},
    {u"Вниз экрана", u" - Сдвинуть вниз"},
    {u"Сдвинуть влево", u" - Назад"},
    {u"Сдвинуть вправо", u" - Вперед"},
    {u"Нажать на экран", u" - Вызов контекстного меню"},
};

constexpr MBtnRow kButtons[] = {
    {u"", nullptr, -1, -1, 4},
    {u"Назад", nullptr, WindowCommand::kBack, -1, 0},
    {},
};

// The builds for which the network note is the one of the carrier's own phones.
bool IsCarrierBuild()
{
    // The build id is compared as text, so it has to equal one of the two values exactly.
    CString build;
    MRunEnv::GetInstance().GetCopy(u"bid", build);
    return build == u"5513" || build == u"5508";
}

// Holds only a reference to the typesetter, so it must not outlive it. BuildPage uses it as a
// local for a single page.
class HelpWriter
{
public:
    explicit HelpWriter(MTypeSet& typesetter) : m_out(typesetter) {}

    // The colour is taken from the current skin at each call, not stored, so a rule follows the
    // skin in use when the page is built.
    void Rule() { m_out.AddHorizontalRule(static_cast<int>(MSkin::GetCurrent()->localPage.rule), 0); }
    void Link(const CString& text, const CString& url) { m_out.AddLinkText(text, url, true, kBlue); }
    void LinkLine(const WCHAR* text, const WCHAR* url)
    {
        Link(text, url);
        m_out.AddLineBreak();
    }
    // A grey bar with the section's title and the way back to the contents.
    void SectionStart(const WCHAR* anchor, const WCHAR* title)
    {
        // The anchor goes in ahead of the bar, so a jump from the contents lands on the title. The
        // name is given here without the "#" that the links use.
        m_out.AddAnchor(anchor);
        m_out.BeginColorBlock(kGrey);
        m_out.AddTextChars(title);
        // Depends on Contents having set the "root" anchor; rename one and the other must follow.
        Link(u"Назад", u"#root");
        m_out.EndColorBlock();
        Rule();
    }

    void Contents()
    {
        m_out.AddAnchor(u"root");
        m_out.PushColor(kBlack);
        Rule();
        // The targets, not the labels, decide where an entry leads: each must match the anchor
        // name a section passes to SectionStart, as "#opt" matches "opt".
        LinkLine(u">Инструкция пользователя", u"#opt");
        LinkLine(u">Поддержка", u"#net");
        LinkLine(u">Помощь", u"#help");
        m_out.PopColor(false);
        Rule();
    }
    void Instructions()
    {
        SectionStart(u"opt", u"Инструкция пользователя|");
        m_out.AddTextChars(u"* Навигация: Из центра экрана сдвигать страницу в нужном направлении.");
        m_out.AddLineBreak();
        for (const Term& gesture : kGestures)
        {
            // Each part pushes its own colour and pops it again, so neither colour leaks into the
            // next line or the closing rule.
            m_out.PushColor(kBlue);
            m_out.AddTextChars(gesture.term);
            m_out.PopColor(false);
            m_out.PushColor(kBlack);
            m_out.AddTextChars(gesture.meaning);
            m_out.PopColor(false);
            m_out.AddLineBreak();
        }
        Rule();
    }
    void Network()
    {
        SectionStart(u"net", u"Дополнительно |");
        // One paragraph is chosen for the whole section: carrier builds get the first text, and
        // every other build id gets the second.
        m_out.AddTextChars(
            IsCarrierBuild()
                ? u"当网络不可用时，软件会尝试自动创建连接。中国电信用户如有资费疑问，请拨打10000。"
                : u"Если сеть не доступна, Tovix может попробовать автоматически создать "
                  u"соединение. По вопросам обращаться, China Telecom subscribers can call "
                  u"10000, China Mobile users can call 10086, China Unicom users can call "
                  u"10010。");
        m_out.AddLineBreak();
        Rule();
    }
    void Support()
    {
        SectionStart(u"help", u"Поддержка|");
        m_out.AddTextChars(u">");
        LinkLine(u"Онлайн помощь", MakerContacts::kOnlineHelp);
        m_out.AddTextChars(u">");
        LinkLine(u"Лайт версия", MakerContacts::kLiteForum);
        m_out.AddTextChars(u">");
        LinkLine(u"Форум:", MakerContacts::kForum);
        m_out.AddTextChars(u"Связь с нами:");
        // The same constant is both the visible text and the tail of the link, so the two cannot
        // drift apart; the phone line below does likewise with its own scheme.
        Link(MakerContacts::kSupportMail, CString(u"mailto:") + MakerContacts::kSupportMail);
        m_out.AddLineBreak();
        m_out.AddTextChars(u"Справки по тел: (9:00 - 22:00)");
        Link(MakerContacts::kSupportPhone, CString(u"ext:tel/") + MakerContacts::kSupportPhone);
        m_out.AddLineBreak();
        Rule();
        m_out.AddLineBreak();
    }

private:
    MTypeSet& m_out;
};

} // namespace

void PPCHelpPage::BuildPage(MTypeSet* typesetter)
{
    MPageRequest& request = typesetter->GetPage()->GetRequest();
    request.url = u"ext:page:help";
    request.flags[MPageRequest::kFlagInternalRequest] = 1;
    typesetter->SetTitle(u"Помощь");
    typesetter->AddLocalImage(MSkinImageTable::GetInstance().GetEntry(kLogoImage));
    typesetter->AddLineBreak();
    typesetter->AddTextChars(u"Версия:");
    AddVersionInfoModule({typesetter, GetNotify()});
    HelpWriter writer(*typesetter);
    // The call order is the order on the page; Contents may link to sections that are written
    // after it.
    writer.Contents();
    writer.Instructions();
    writer.Network();
    writer.Support();
    typesetter->RelayoutPage();
    typesetter->AddButtonRows(kButtons, true);
}
