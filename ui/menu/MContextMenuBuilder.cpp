/*
 * Fills a context menu with the commands that suit what lies under the pen or the focus. A build
 * takes the page from the sink, sorts the target into one kind, then runs one of two switches over
 * that kind, one for touch devices and one for the rest. The target found by the sorting step
 * stays in the members, and the item helpers read it there, so sorting has to come before filling.
 * Items are appended in display order, and several helpers look at the end of the list to decide
 * on a separator, so the order of calls shapes the menu.
 */
#include "ui/menu/MContextMenuBuilder.h"

#include "base/thread/MUIBridge.h"
#include "ui/menu/MenuTexts.h"
#include "contracts/IUINotify.h"
#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"
#include "contracts/ShellCommands.h"

#include "render/page/MControl.h"
#include "render/page/MLinkControl.h"
#include "render/page/MQZPage.h"
#include "render/page/MRegion.h"

#include "base/url/UrlUtil.h"
#include "base/store/UserSettings.h"
#include "device/DeviceInfo.h"

namespace
{

bool LastIsSeparator(const MMenuItemList& list)
{
    // The list must hold an item, or the index is -1. The caller below ensures this by testing the
    // count first.
    const MMenuItem* last = list.GetItem(list.GetCount() - 1);
    return last && last->text == u"-";
}

// A separator once the list holds more than `atLeast` items and does not end in one.
void AddSeparatorPast(MMenuItemList& list, int atLeast)
{
    // The comparison is strict: with 1, a list of one item gets no separator, while a list of two
    // does. The check of the last item lets helpers be chained without doubled lines when one of
    // them added nothing.
    if (list.GetCount() > atLeast && !LastIsSeparator(list))
        list.AddCommandItem(u"-", 0, 0);
}

void Add(MMenuItemList& list, const WCHAR* text, UINT command)
{
    list.AddCommandItem(text, static_cast<int>(command), 0);
}

bool IsSmartphone(int platformKind)
{
    return platformKind == 3 || platformKind == 4;
}

bool IsPocketPCKind(int platformKind)
{
    return platformKind == 1 || platformKind == 2;
}

bool MoreThanOneWindow()
{
    return MUIBridge::GetInstance().SendCommand(WindowCommand::kWindowCount, 0) > 1;
}

// Null for no control or one that is not a link, so callers can test for a link and fetch its
// address in one step. The kind check is what makes the static cast valid.
const CString* LinkAddress(const MControl* control)
{
    return control && control->GetKind() == MControl::kLink
               ? &static_cast<const MLinkControl*>(control)->GetUrl()
               : nullptr;
}

} // namespace

MContextMenuBuilder::MContextMenuBuilder()
{
    Reset();
}

void MContextMenuBuilder::Reset()
{
    page = nullptr;
    sink = nullptr;
    region = nullptr;
    control = nullptr;
    kind = kPage;
    // Read here rather than at each build, so the choice between the touch and key menus holds
    // until the next reset.
    platformKind = GetPlatformKind();
}

// Answers 1 in every case; without a sink or a page the list is left as it came.
int MContextMenuBuilder::Build(MMenuItemList& list, IUINotify* notify, const POINT* point)
{
    sink = notify;
    page = sink ? sink->GetPage() : nullptr;
    // Nothing lies under the pen of a window without a page.
    if (!page)
        return 1;
    if (IsPocketPCKind(platformKind))
    {
        Classify(point);
        FillTouchMenu(list);
    }
    else
    {
        // The key menu ignores the point and works from the page's focus or cursor.
        Classify(nullptr);
        FillKeyMenu(list);
    }
    return 1;
}

void MContextMenuBuilder::Classify(const POINT* point)
{
    region = nullptr;
    control = nullptr;
    // A valid selection wins over whatever is under the pen, and leaves region and control null.
    // Platform kinds 3 and 4 skip this test, so there a selection does not change the menu.
    if (!IsSmartphone(platformKind) && page->GetSelection().IsValid())
    {
        kind = kSelection;
        return;
    }
    FindTarget(point);
    // KindOfTarget dereferences both region and control, so both are checked first. The overview
    // gives the page menu even when a target was found.
    kind = region && control && !page->IsOverviewView() ? KindOfTarget() : kPage;
}

void MContextMenuBuilder::FindTarget(const POINT* point)
{
    // Also reached on touch devices when the caller gives no point. In the reduced view the region
    // comes from the zoom cursor, while the control is still the page's focus control.
    if (!point)
    {
        const MPageZoom& zoom = page->GetZoom();
        region = page->IsReducedView()
                     ? page->GetRegion(page->FindRegionAt(POINT{zoom.cursorX, zoom.cursorY}, -1))
                     : page->GetFocusRegion();
        control = page->GetFocusControl();
        return;
    }
    // A region with a control is preferred; the general search runs only when that finds none. A
    // miss in both leaves a negative index, and the null check on the region covers it.
    int index = page->FindControlRegionAt(*point);
    if (index < 0)
        index = page->FindRegionAt(*point, -1);
    region = page->GetRegion(index);
    control = region ? region->GetActiveControl() : nullptr;
}

int MContextMenuBuilder::KindOfTarget() const
{
    const bool onImage = region->GetKind() == MRegion::kImage;
    if (const CString* address = LinkAddress(control))
    {
        // An image inside a link is a plain image when the address passes IsImgLink, which drops
        // the item for opening in the background.
        if (onImage)
            return IsImgLink(*address) ? kImage : kImageLink;
        return IsInternalCommandLink(*address) ? kLink : kPage;
    }
    if (control->GetKind() == MControl::kTextInput)
        return kTextField;
    // An image that is no link counts as one only while the page has a focus image region;
    // otherwise it falls to the default page menu.
    return onImage && page->GetFocusImageRegion() ? kImage : kOtherControl;
}

bool MContextMenuBuilder::IsInternal() const
{
    return page->GetRequest().IsInternal();
}

bool MContextMenuBuilder::IsScalable() const
{
    return page->IsScalable();
}

// NOTE: offered only for a link of an address that can be fetched, on every kind of target: an image that
// is no link has no address to save.
void MContextMenuBuilder::AddSaveAs(MMenuItemList& list) const
{
    const CString* address = LinkAddress(control);
    if (address && !StartsWith(*address, u"ext:"))
        Add(list, u"Сохранить как", WebCommand::kSaveTarget);
}

void MContextMenuBuilder::AddViewItem(MMenuItemList& list) const
{
    // Only pages requested in proxy mode can switch. The item names the other view: a scalable
    // page is offered the mobile one.
    if (IsInternal() || page->GetRequest().mode != MPageRequest::kModeProxy)
        return;
    if (IsScalable())
        Add(list, u"Мобильный вид", WebCommand::kMobileView);
    else
        Add(list, u"Как на ПК", WebCommand::kDesktopView);
}

void MContextMenuBuilder::AddSelectionMode(MMenuItemList& list) const
{
    if (IsScalable())
        return;
    // Selecting and pen scrolling exclude each other here: the item is checked when penDragScrolls
    // is 0.
    const bool selecting = UserSettings::GetInstance()->penDragScrolls == 0;
    list.AddCommandItem(u"Режим выделения", static_cast<int>(WindowCommand::kToggleSelectionMode),
                        selecting ? MMenuItemList::kChecked : 0);
}

void MContextMenuBuilder::AddPageItems(MMenuItemList& list) const
{
    if (!IsInternal())
    {
        Add(list, u"В Избранное", WebCommand::kAddToFavourites);
        Add(list, u"Свойства страници", WebCommand::kPageProperties);
    }
    AddViewItem(list);
    if (!IsInternal())
        Add(list, u"-", 0);
    // On a scalable page this adds nothing and the list may end in the separator above; the quick
    // search that follows in the selection menu then adds no second one.
    AddSelectionMode(list);
}

void MContextMenuBuilder::AddTouchTail(MMenuItemList& list, bool withSelectionItem) const
{
    // A threshold of 0 sets even a single preceding item apart from the page items.
    AddSeparatorPast(list, 0);
    if (!IsInternal())
    {
        Add(list, u"В Избранное", WebCommand::kAddToFavourites);
        Add(list, u"Свойства страници", WebCommand::kPageProperties);
    }
    AddViewItem(list);
    if (!withSelectionItem)
        return;
    AddSeparatorPast(list, 1);
    AddSelectionMode(list);
}

void MContextMenuBuilder::AddQuickSearch(MMenuItemList& list) const
{
    AddSeparatorPast(list, 1);
    Add(list, u"Быстрый поиск", WebCommand::kSearchFromPage);
}

void MContextMenuBuilder::AddSendAddress(MMenuItemList& list) const
{
    if (page->IsEmpty() || IsInternal())
        return;
    AddSeparatorPast(list, 1);
    Add(list, u"Отправить URL", WebCommand::kSendAddress);
}

void MContextMenuBuilder::AddImageItems(MMenuItemList& list) const
{
    if (page->GetRequest().mode != MPageRequest::kModeDirect && !IsInternal())
        Add(list, u"Размер изображения", WebCommand::kImageZoom);
    Add(list, u"Сохранить изображение", WebCommand::kSaveImage);
}

void MContextMenuBuilder::AddKeyTail(MMenuItemList& list) const
{
    // In the page menu only the new window item precedes this, so the count is 1 and no separator
    // comes between; a link's four items do get one.
    AddSeparatorPast(list, 1);
    if (MoreThanOneWindow())
        Add(list, u"Закрыть окно", WindowCommand::kCloseCurrentWindow);
    if (!page->IsEmpty() && !IsInternal())
        Add(list, u"В Избранное", WebCommand::kAddToFavourites);
    Add(list, u"Свойства страници", WebCommand::kPageProperties);
}

void MContextMenuBuilder::FillTouchMenu(MMenuItemList& list)
{
    switch (kind)
    {
    case kSelection:
        Add(list, u"Копировать", BaseCommand::kCopySelection);
        Add(list, u"Обновить", WindowCommand::kReload);
        Add(list, u"-", 0);
        AddPageItems(list);
        AddQuickSearch(list);
        break;
    case kLink:
        Add(list, u"Открыть в новом окне", ShellCommand::kOpenInNewWindow);
        Add(list, u"Открыть в фоне", WindowCommand::kOpenInBackgroundWindow);
        AddSaveAs(list);
        AddTouchTail(list, true);
        AddQuickSearch(list);
        AddSendAddress(list);
        break;
    case kImageLink:
        AddImageItems(list);
        Add(list, u"Открыть в фоне", WindowCommand::kOpenInBackgroundWindow);
        AddSaveAs(list);
        AddTouchTail(list, false);
        AddSendAddress(list);
        break;
    case kImage:
        AddImageItems(list);
        // Adds something only when the image is itself a link, since the address is taken from the
        // control.
        AddSaveAs(list);
        AddTouchTail(list, false);
        AddSendAddress(list);
        break;
    case kTextField:
        Add(list, u"Вставить", BaseCommand::kPaste);
        Add(list, u"Копировать", MenuCommand::kCopyField);
        Add(list, u"Ввод текста", MenuCommand::kTextInput);
        AddMarkedClipEntries(list);
        break;
    // Takes both the bare page and controls that are neither links, text fields nor focused
    // images.
    default:
        if (!IsScalable())
            Add(list, u"Выделить все", WindowCommand::kSelectAll);
        Add(list, u"Обновить", WindowCommand::kReload);
        if (MoreThanOneWindow())
            Add(list, u"Закрыть окно", WindowCommand::kCloseCurrentWindow);
        AddTouchTail(list, true);
        AddSendAddress(list);
        break;
    }
}

// Building the key menu for a text field changes the page: the field is put into editing and
// redrawn before its items are added. The control is not null here, because the text field kind is
// given only to an existing control. A field already in editing is left alone.
void MContextMenuBuilder::StartEditingField()
{
    if (control->IsEditing())
        return;
    control->Activate(sink);
    if (sink)
        sink->Redraw(1, -1, 0);
}

void MContextMenuBuilder::FillKeyMenu(MMenuItemList& list)
{
    switch (kind)
    {
    // Reached only on platform kinds outside 1 to 4, since smartphones never get this kind; the
    // menu stays empty.
    case kSelection:
        break;
    case kLink:
        Add(list, u"Открыть в фоне", WindowCommand::kOpenInBackgroundWindow);
        Add(list, u"Копировать", BaseCommand::kCopySelection);
        AddSaveAs(list);
        Add(list, u"Быстрый поиск", WebCommand::kSearchFromPage);
        AddKeyTail(list);
        AddSendAddress(list);
        break;
    case kImageLink:
        AddImageItems(list);
        Add(list, u"Открыть в фоне", WindowCommand::kOpenInBackgroundWindow);
        AddKeyTail(list);
        AddSendAddress(list);
        break;
    case kImage:
        AddImageItems(list);
        AddKeyTail(list);
        AddSendAddress(list);
        break;
    case kTextField:
        StartEditingField();
        // Paste and copy use other commands here than in the touch menu, though the texts are the
        // same.
        Add(list, u"Вставить", BaseCommand::kPasteFromList);
        Add(list, u"Копировать", BaseCommand::kCopyFieldText);
        Add(list, u"Ввод текста", MenuCommand::kTextInput);
        AddMarkedClipEntries(list);
        break;
    default:
        Add(list, u"Новое окно", WindowCommand::kNewWindow);
        AddKeyTail(list);
        AddSendAddress(list);
        break;
    }
}
