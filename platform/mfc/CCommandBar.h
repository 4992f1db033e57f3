#pragma once

// The class library's command bar: a child of its frame that carries the frame's soft-key menu bar. The bar
// takes no room of its own in the frame (the menu bar shows at the screen's foot); the menu bar's commands
// come to the command bar, which hands on to its parent what it does not take.

#include "platform/mfc/CWnd.h"

// The control id of a frame's first tool bar.
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;

class CCommandBar : public CWnd
{
public:
    CCommandBar() = default;

    // Makes the bar as a visible child of the parent with the id; FALSE when it cannot be made.
    BOOL Create(CWnd* parent, UINT id = AFX_IDW_TOOLBAR);
    // Makes the soft-key menu bar of the resource (platform/window/MenuBar.h) with this bar as its parent;
    // FALSE when the bar does not exist or the resource is unknown.
    BOOL InsertMenuBar(UINT resourceId);
    // The inserted menu bar, or null.
    HWND GetMenuBar() const;

protected:
    // WM_COMMAND: TRUE when handled. The base hands the command to the parent and answers TRUE.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
