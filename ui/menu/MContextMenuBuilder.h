#pragma once

#include "platform/win/WinTypes.h"

class IUINotify;
class MControl;
class MMenuItemList;
class MQZPage;
class MRegion;

// The context menu of what lies under the pen (touch devices) or under the focus (key devices), built for
// one request on the caller's stack; the list belongs to the caller.
struct MContextMenuBuilder
{
    // What the menu is for.
    enum Kind
    {
        kPage = 0,
        kSelection = 1,
        kLink = 2,
        kImageLink = 4,
        kImage = 5,
        kTextField = 6,
        kOtherControl = 7,
    };

    MQZPage* page = nullptr;
    IUINotify* sink = nullptr;
    MRegion* region = nullptr;
    MControl* control = nullptr;
    int kind = kPage;
    // GetPlatformKind's (1, 2 Pocket PC, 3, 4 Smartphone), taken by Reset.
    int platformKind = 0;

    MContextMenuBuilder();

    // Forgets the page, the sink and the target.
    void Reset();
    // The sink's page, classified at the point (page coordinates) and filled as a touch menu on a Pocket PC,
    // else at the focus as a key menu. Answers 1.
    int Build(MMenuItemList& list, IUINotify* notify, const POINT* point);
    void Classify(const POINT* point);
    void FillTouchMenu(MMenuItemList& list);
    void FillKeyMenu(MMenuItemList& list);

private:
    bool IsInternal() const;
    bool IsScalable() const;
    void FindTarget(const POINT* point);
    int KindOfTarget() const;
    void AddSaveAs(MMenuItemList& list) const;
    void AddViewItem(MMenuItemList& list) const;
    void AddSelectionMode(MMenuItemList& list) const;
    void AddPageItems(MMenuItemList& list) const;
    void AddTouchTail(MMenuItemList& list, bool withSelectionItem) const;
    void AddQuickSearch(MMenuItemList& list) const;
    void AddSendAddress(MMenuItemList& list) const;
    void AddImageItems(MMenuItemList& list) const;
    void AddKeyTail(MMenuItemList& list) const;
    void StartEditingField();
};
