#pragma once

class IWindowChrome;
class IUiDispatch;
class IWinManager;

// The parts of the browser windows that the application shell drives, each the one object of its kind
// (not owned); a part that is null is not there, and the shell leaves out what it would do with it.
struct BrowserUi
{
    IWinManager* windowManager = nullptr;
    IWindowChrome* chromeSet = nullptr;
    IUiDispatch* dispatch = nullptr;
};
