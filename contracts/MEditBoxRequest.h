#pragma once

#include "contracts/CommandArgument.h"
#include "platform/win/WinTypes.h"

class MEditControl;
class MEditBarBtn;

// The commands between a page's text input and the native edit box that the window layer lays over it (the
// edit listener runs the box). Each is sent synchronously through the UI bridge, so the records
// live on the sender's stack for the call only.
namespace EditBoxCommand
{
// Open the box for the control, or update an open one (argument: an MEditBoxRequest).
constexpr UINT kOpen = 0x170D;
// Close the box when it belongs to the control in the argument.
constexpr UINT kClose = 0x1711;
// The box's text changed (argument: an MEditTextNotice); routed to the page's focused control.
constexpr UINT kTextChanged = 0x1712;
// The box was closed with its text (argument: an MEditTextNotice).
constexpr UINT kFinished = 0x170E;
// Answers the bar field the open box belongs to (an MEditBarBtn), or 0.
constexpr UINT kCurrentField = 0x170F;
// The mode (style) of the last request to open the box.
constexpr UINT kLastMode = 0x1710;
// The open box's selection is replaced by the argument text; the open box's selected text is sent back as
// the copy command 0x1706.
constexpr UINT kReplaceSelection = 0x1717;
constexpr UINT kSendSelection = 0x1718;
// Taken without effect.
constexpr UINT kNothing = 0x1719;
// The text-input command bar shown (argument 1) or hidden (0).
constexpr UINT kInputBar = 0x171C;
// Start editing: the bar field in the argument starts; with any other argument the page's focused text field
// is activated. Bar fields: stop editing; a field's text was submitted (argument: the text).
constexpr UINT kStartEditing = 0x1715;
constexpr UINT kStopEditing = 0x171A;
constexpr UINT kSubmitted = 0x171B;
} // namespace EditBoxCommand

// Open or update the edit box (command 0x170D).
struct MEditBoxRequest
{
    DWORD reserved = 0;
    // The text the box shows, or null: an open box keeps its text.
    const WCHAR* text = nullptr;
    MEditControl* control = nullptr;
    // A bar's text field, for a box that belongs to no page input.
    MEditBarBtn* field = nullptr;
    // 2 for a password input, else 0.
    int style = 0;
    // 1 when the input has two rows or more.
    BYTE multiLine = 0;
    // The box's top-left corner in view coordinates.
    int x = 0;
    int y = 0;
    // Height first; both 0: an open box is not moved.
    int height = 0;
    int width = 0;
    // The input font's pixel size; the box makes its font of this size.
    int fontHeight = 0;
    // 1: the text asked for is a find text (no control); its answer carries the same flag.
    BYTE findText = 0;
};

// The edit box's text changed (command 0x1712).
struct MEditTextNotice
{
    const WCHAR* text = nullptr;
    // The control the box belongs to.
    const MEditControl* control = nullptr;
    // The bar field the box belongs to, when not a page input.
    const MEditBarBtn* field = nullptr;
    // 1: the answer to a find text's request.
    BYTE findText = 0;
};

Carries<const MEditBoxRequest*> CommandArgument(CommandNumber<EditBoxCommand::kOpen>);
// The control or bar field whose box is to close, only compared.
Carries<const void*> CommandArgument(CommandNumber<EditBoxCommand::kClose>);
Carries<const MEditTextNotice*> CommandArgument(CommandNumber<EditBoxCommand::kTextChanged>);
Carries<const MEditTextNotice*> CommandArgument(CommandNumber<EditBoxCommand::kFinished>);
Carries<const WCHAR*> CommandArgument(CommandNumber<EditBoxCommand::kReplaceSelection>);
// The bar field to start, only compared: anything else activates the page's focused text field.
Carries<const void*> CommandArgument(CommandNumber<EditBoxCommand::kStartEditing>);
Carries<const WCHAR*> CommandArgument(CommandNumber<EditBoxCommand::kSubmitted>);
