/*
 * Typesets the ready-made modules of a start page: logo, entry boxes, history, version, favourites
 * and advertisements. ShowPageModule picks a module by name, and several of the modules can also
 * be called directly with the same record. Most controls are made by services looked up at the
 * time of the call, so a module whose service is absent adds no control. Icons pass into the
 * typesetter's ownership as page resources, while the button that shows one gets a plain pointer
 * to it.
 */
#include "pageload/serverpage/PageDirectives.h"

#include "contracts/ILocalPageControls.h"
#include "net/services/CDAdList.h"
#include "net/services/CDLinkList.h"
#include "net/services/MCDData.h"
#include "contracts/MHistoryInfoList.h"
#include "render/gfx/IImageObject.h"
#include "render/gfx/ImageFactory.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/page/IPageWidgets.h"
#include "render/page/MControl.h"
#include "render/page/MQZPage.h"
#include "render/typeset/MTypeSet.h"
#include "contracts/IRunTimeHub.h"
#include "render/skin/MSkinImageTable.h"

#include <memory>

namespace
{

constexpr int kLogoImage = 0;
constexpr int kAddressIcon = 1;
constexpr int kButtonValue = 20;
constexpr int kFrameSpace = 2;
constexpr int kHistoryButtons = 10;
constexpr int kDefaultAdInterval = 30;
constexpr const WCHAR* kAdItem = u"sl_download_ad";
constexpr const WCHAR* kStartSearchItem = u"sl_start_search";

// A control with two pixels of space above and below.
void AddFramedControl(MTypeSet& typesetter, std::unique_ptr<MControl> control)
{
    typesetter.AddVerticalSpace(kFrameSpace);
    typesetter.AddControl(std::move(control));
    typesetter.AddVerticalSpace(kFrameSpace);
}

void AddAddressBox(MTypeSet& typesetter)
{
    ILocalPageControls* controls = ServiceSlot<ILocalPageControls>::Get();
    if (!controls)
        return;
    std::unique_ptr<IImageObject> owned =
        CreateImageFromEntry(MSkinImageTable::GetInstance().GetEntry(kAddressIcon), 100);
    // The plain pointer is taken before the move, since owned is null afterwards; the button is
    // then given an icon that the typesetter owns.
    IImageObject* icon = owned.get();
    typesetter.AddResource(std::move(owned));
    AddFramedControl(typesetter,
                     controls->CreateHomePageButton(u"Введите адрес", u"ext:url_input",
                                                    typesetter.GetBaseFontOfPage(), icon, kButtonValue));
}

void AddSearchBox(MTypeSet& typesetter)
{
    if (ILocalPageControls* controls = ServiceSlot<ILocalPageControls>::Get())
        AddFramedControl(typesetter,
                         controls->CreateSearchButton(u"Поиск", u"ext:page:search",
                                                      typesetter.GetBaseFontOfPage(), kButtonValue));
}

// The id goes to the button as decimal text. The history module passes the entry's position, 0 to
// 9, and 10 for the button that leads to the history page.
void AddHistoryButton(MTypeSet& typesetter, ILocalPageControls& controls, const CString& text,
                      const CString& command, int id)
{
    CString idText;
    idText.Format(u"%d", id);
    typesetter.AddControl(controls.CreateShortTitleButton(
        u"\u00BB " + text, command, typesetter.GetBaseFontOfPage(), kButtonValue, idText));
}

} // namespace

// A known name answers 1 whatever its module managed to add, as the modules' own answers are
// dropped here. A 0 therefore means an unknown name or no typesetter.
int ShowPageModule(PageDirectiveRecord record, const CString& name)
{
    MTypeSet* typesetter = record.typesetter;
    if (!typesetter)
        return 0;
    if (name == u"logo_pic")
        typesetter->AddLocalImage(MSkinImageTable::GetInstance().GetEntry(kLogoImage));
    else if (name == u"url_box")
        AddAddressBox(*typesetter);
    else if (name == u"search_box")
        AddSearchBox(*typesetter);
    else if (name == u"down_search_box")
        AddDownSearchBox(record, u"sl_down_search");
    else if (name == u"history_rec")
        AddHistoryModule(record);
    else if (name == u"ver_info")
        AddVersionInfoModule(record);
    else if (name == u"favor_admin")
        AddFavouritesModule(record);
    else if (name == u"dw_adv")
        ShowAd(record, CString(), -1);
    else if (name != u"login_form" && name != u"traffic_stat")
        return 0;
    // "login_form" and "traffic_stat" also arrive here: they are accepted as module names but
    // typeset nothing.
    return 1;
}

int AddHistoryModule(PageDirectiveRecord record)
{
    MTypeSet* typesetter = record.typesetter;
    if (!typesetter)
        return 0;
    // The break comes before the services are looked up, so it is added even when no buttons can
    // follow.
    typesetter->AddParagraphBreak();
    ILocalPageControls* controls = ServiceSlot<ILocalPageControls>::Get();
    MHistoryInfoList* history = ServiceSlot<MHistoryInfoList>::Get();
    if (!controls || !history)
        return 1;
    const int count = history->GetCount();
    MHistoryInfo entry;
    for (int index = 0; index < count && index < kHistoryButtons; ++index)
    {
        // The first entry that cannot be read ends the list; the buttons made so far stay.
        if (!history->GetEntry(index, entry))
            break;
        const CString title = entry.title.IsEmpty() ? CString(u"无标题") : entry.title;
        // The prefix tells a directly opened address from one that goes the "qz" way, so the
        // button reopens the entry as the history recorded it.
        const CString command = (entry.direct ? u"ext:go:local:" : u"ext:go:qz:") + entry.url;
        AddHistoryButton(*typesetter, *controls, title, command, index);
    }
    // This depends on the total count, not on the buttons made: 13 entries give ten buttons and
    // this one, exactly 10 entries give no extra button.
    if (count > kHistoryButtons)
        AddHistoryButton(*typesetter, *controls, u"Еще...", u"ext:page:historyman", kHistoryButtons);
    return 1;
}

int AddVersionInfoModule(PageDirectiveRecord record)
{
    MTypeSet* typesetter = record.typesetter;
    if (!typesetter)
        return 0;
    // The colour and font pushed here are popped below in reverse order, so that text typeset
    // after the module does not take on its style.
    typesetter->PushColor(0xDDDDDD);
    typesetter->PushFontStyle(0, -2);
    typesetter->AddStyledLinkText(u"TOVIX", CString(), MFont::kBold, -1, 0);
    typesetter->AddLineBreak();
    typesetter->AddTextChars(u"V6.6.0.31");
    typesetter->AddTextChars(u" WINMOBILE");
    typesetter->AddTextChars(u" pf31");
    typesetter->AddTextChars(u"(CN)");
    typesetter->AddTextChars(u"(Build 09062715)");
    typesetter->PopFont();
    typesetter->PopColor(false);
    typesetter->EndColorBlock();
    return 1;
}

int AddFavouritesModule(PageDirectiveRecord record)
{
    MQZPage* page = record.typesetter ? record.typesetter->GetPage() : nullptr;
    IScriptAction* pageAction = page ? page->GetScriptAction() : nullptr;
    ILocalPageControls* controls = ServiceSlot<ILocalPageControls>::Get();
    if (!pageAction || !controls)
        return 0;
    std::unique_ptr<MSubLocalPage> made = controls->CreateFavouritesAction(pageAction->GetSession(), page);
    // The pointer is kept because AddChild takes over the ownership. It is used again only after
    // AddChild has accepted the child; on a refusal the function returns without touching it.
    MSubLocalPage* favourites = made.get();
    if (!favourites || !pageAction->AddChild(std::move(made)))
        return 0;
    return favourites->BuildPage(record.typesetter);
}

int ShowAd(PageDirectiveRecord record, const CString& itemName, int interval)
{
    MCDData* items = GetRunTimeContentItems();
    IPageWidgets* widgets = ServiceSlot<IPageWidgets>::Get();
    if (!record.typesetter || !items || !widgets)
        return 0;
    // NOTE: an interval of 0 is taken from the server too, as a negative one is: a page that writes 0 names
    // no interval of its own.
    int fromServer = 0;
    // The caller's interval wins when it is above 0. For 0 or -1 a server value of 45 gives 45,
    // while a missing value, or one of 0 or below, falls through to 30. The parameter is read from
    // kAdItem even when the advertisements come from another item.
    if (interval <= 0)
        interval = items->GetParam(kAdItem, fromServer) ? fromServer : 0;
    if (interval <= 0)
        interval = kDefaultAdInterval;
    CDAdList ads;
    // An item that loads but holds no advertisements counts as absent, so no empty strip is placed
    // on the page.
    if (!items->LoadAdList(itemName.IsEmpty() ? CString(kAdItem) : itemName, ads) || ads.GetCount() == 0)
        return 0;
    std::unique_ptr<MControl> strip = widgets->CreateAdStrip(ads.TakeEntries(), interval);
    if (!strip)
        return 0;
    record.typesetter->AddControl(std::move(strip));
    return 1;
}

int AddDownSearchBox(PageDirectiveRecord record, const CString& itemName)
{
    MTypeSet* typesetter = record.typesetter;
    ILocalPageControls* controls = ServiceSlot<ILocalPageControls>::Get();
    if (!typesetter || !controls)
        return 0;
    // The start-search item is tried only when loading the named item fails. An item that loads
    // with no links keeps its empty list, and the skin's icon is used.
    CDLinkList links;
    if (MCDData* items = GetRunTimeContentItems())
        if (!items->LoadLinkList(itemName, links))
            items->LoadLinkList(kStartSearchItem, links);
    std::unique_ptr<IImageObject> owned =
        links.GetCount() > 0 ? CreateImageFromBuffer(links.GetAt(0).image) : nullptr;
    // This covers an empty link list, absent content items and a first link whose image gave no
    // picture.
    if (!owned)
        owned = CreateImageFromEntry(MSkinImageTable::GetInstance().GetEntry(kAddressIcon), 100);
    IImageObject* icon = owned.get();
    typesetter->AddResource(std::move(owned));
    // The command carries the name the caller asked for, even when the icon came from the
    // start-search item: "sl_down_search" gives "ext:page:search:?cdkey=sl_down_search".
    AddFramedControl(*typesetter, controls->CreateDownSearchButton(u"ext:page:search:?cdkey=" + itemName,
                                                                   MUIApp::GetInstance().GetSmallFont(), icon,
                                                                   kButtonValue));
    return 1;
}
