#pragma once

#include "platform/mfc/CString.h"

// A style record made by the CSS engine from one declaration: the raw value text and its parser.
class MCSSBaseStyle
{
public:
    virtual ~MCSSBaseStyle() = default;
    // Reads the value text into the record; nothing in the base. Answers whether the record is set.
    virtual int Parse() { return 0; }

    CString value;
};

// Padding, margin and border widths of the four sides (top, right, bottom, left), -1 = unset. In a
// margin/padding change region, enter 1 means the block is entered and 0 that it is left.
class MCSSMarginPaddingStyle : public MCSSBaseStyle
{
public:
    BYTE enter = 1;
    int paddingTop = -1;
    int paddingRight = -1;
    int paddingBottom = -1;
    int paddingLeft = -1;
    int marginTop = -1;
    int marginRight = -1;
    int marginBottom = -1;
    int marginLeft = -1;
    int borderTop = -1;
    int borderRight = -1;
    int borderBottom = -1;
    int borderLeft = -1;

    // enter := the source's; every value of the source that is 0 or more replaces this one's.
    void Overlay(const MCSSMarginPaddingStyle& source);
    void SetMargin(int value);
};
