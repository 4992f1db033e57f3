#pragma once

#include "platform/win/WinTypes.h"

// The layout contract shared by zones, bar views and bar buttons, so that one set of layouters arranges all
// of them: an item says which edges it claims when docked (GetLayoutRect) or how large it would like to be
// (GetSize), and takes the rectangle it is given (Layout when it docks itself in the space left, SetRect when
// the layouter decides).
class ILayoutAble
{
public:
    virtual ~ILayoutAble() = default;

    // The edges the item wants when docked: a side of -1 (or 0) claims nothing. Here all four are -1.
    virtual void GetLayoutRect(RECT* request);
    // The item takes its place in the available rectangle. Here nothing.
    virtual void Layout(const RECT& available, bool force);
    // The item's rectangle, set directly. Here nothing.
    virtual void SetRect(const RECT& rect);
    // Preferred width and height; a negative width or height asks for a share of the free space. Here 0 x 0.
    virtual void GetSize(SIZE* size);
};

// A list of layout items, in order; what the layouters arrange.
class ILayoutAbleList
{
public:
    virtual ~ILayoutAbleList() = default;

    virtual int GetCount() = 0;
    // index must be below GetCount.
    virtual ILayoutAble* GetItem(int index) = 0;
};
