/*
 * Neutral defaults: an item overriding none of these claims nothing and ignores placement.
 */
#include "render/zone/ILayoutAble.h"

void ILayoutAble::GetLayoutRect(RECT* request)
{
    *request = {-1, -1, -1, -1};
}

void ILayoutAble::Layout(const RECT&, bool) {}

void ILayoutAble::SetRect(const RECT&) {}

void ILayoutAble::GetSize(SIZE* size)
{
    *size = {0, 0};
}
