// The browser windows under their shared bars at 240 x 320 and 480 x 640 (the small and the VGA images):
// switching to the next of 2 and of 8 windows, from the command to the end of the repaint, page transitions
// off; opening a new window beside 2, 25 and 50 open ones and closing it again, which costs the same whatever
// is open; and opening the main menu, from building it to its popup painted (and closed again). Each must
// stay well inside a 16 ms frame.
#include "base/store/UserSettings.h"
#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"
#include "platform/mfc/CWnd.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/screen/Screen.h"
#include "platform/window/Menus.h"
#include "platform/window/Paint.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "tests/support/BrowserScene.h"
#include "ui/menu/MMCustomMenu.h"
#include "ui/menu/MWinMenu.h"
#include "ui/menu/MainMenu.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace
{

// A device folder of the size's own with the desktop's fonts, the UI and page fonts made from it, transitions
// off and the tab bar shown; then one news page a window.
void OpenDevice(int width)
{
    char pattern[] = "/tmp/tovix-bench-windows-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    const std::string folder = pattern;
    std::ofstream(folder + "/profile.ini") << "[screen]\nwidth=" << width << "\nheight=" << width * 4 / 3
                                           << "\ndpi=" << width * 96 / 240 << "\n";
    if (!tovix::profile::OpenDevice(folder))
        std::abort();
    MUIApp& app = MUIApp::GetInstance();
    app.SetupFonts();
    app.SetPageFont(MFont::Get(app.GetMenuFont()->GetHeight(), 0));
    app.SetLineSpacing(2);
    tovix::test::BrowserScene::UseSceneSettings();
}

// The scene's windows, each with a page of a few screens of news.
void OpenWindows(tovix::test::BrowserScene& scene, int count)
{
    const std::string folder = tovix::profile::RootFolder() + "/My Documents";
    std::string body;
    for (int paragraph = 0; paragraph < 40; paragraph++)
        body += "<p>Новости дня: <a href=\"next.html\">погода</a> в Москве и рынки, строка " +
                std::to_string(paragraph) + ".</p>";
    for (int index = 0; index < count; index++)
    {
        const std::string name = "page" + std::to_string(index) + ".html";
        std::ofstream(folder + "/" + name) << "<html><head><meta charset=\"utf-8\"><title>Окно " << index
                                           << "</title></head><body>" << body << "</body></html>";
        const int window = index == 0 ? 0 : scene.AddWindow();
        if (!scene.Load(window, "file:///My Documents/" + name))
            std::abort();
    }
    scene.Repaint();
}

void BM_SwitchWindow(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    OpenDevice(width);
    tovix::test::BrowserScene scene;
    if (!scene.Open(UserSettings::GetInstance()->GetSkinIndex(4)))
        std::abort();
    OpenWindows(scene, count);
    for (auto _ : state)
    {
        const int next = (scene.Windows().GetCurrentIndex() + 1) % count;
        scene.Command(WindowCommand::kSwitchToWindow + next, 0);
        scene.Repaint();
    }
    state.SetLabel(std::to_string(count) + " windows at " + std::to_string(width) + "x" +
                   std::to_string(width * 4 / 3));
}
BENCHMARK(BM_SwitchWindow)
    ->Args({240, 2})
    ->Args({240, 8})
    ->Args({480, 2})
    ->Args({480, 8})
    ->Unit(benchmark::kMicrosecond);

void BM_OpenWindow(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    OpenDevice(240);
    tovix::test::BrowserScene scene;
    if (!scene.Open(UserSettings::GetInstance()->GetSkinIndex(4)))
        std::abort();
    OpenWindows(scene, count);
    for (auto _ : state)
    {
        scene.Command(WindowCommand::kNewWindow, 0);
        scene.Repaint();
        state.PauseTiming();
        scene.Command(WindowCommand::kCloseWindow, 0);
        scene.Repaint();
        state.ResumeTiming();
    }
    if (scene.Windows().GetCount() != count)
        state.SkipWithError("the new windows were not closed again");
    state.SetLabel("beside " + std::to_string(count) + " windows");
}
BENCHMARK(BM_OpenWindow)->Arg(2)->Arg(25)->Arg(50)->Unit(benchmark::kMicrosecond);

// The menus' owner: once the menu shows, its popup is painted at once and closed.
class MenuOwner : public CWnd
{
public:
    static constexpr UINT kPainted = WM_USER + 41;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != kPainted)
            return CWnd::WindowProc(message, wParam, lParam);
        ::UpdateWindow(FindWindowW(u"TovixMenu", nullptr));
        tovix::screen::PressKey(VK_ESCAPE);
        return 0;
    }
};

void BM_OpenMainMenu(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    OpenDevice(width);
    tovix::test::BrowserScene scene;
    if (!scene.Open(UserSettings::GetInstance()->GetSkinIndex(4)))
        std::abort();
    OpenWindows(scene, 1);
    MenuOwner owner;
    if (!owner.CreateEx(0, u"", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0))
        std::abort();
    for (auto _ : state)
    {
        const std::unique_ptr<MMenuItemList> list = BuildMainMenu();
        MMCustomMenu root;
        root.CreatePopupMenu();
        MWinMenu menu(list.get());
        menu.Build(&root);
        PostMessageW(owner.GetSafeHwnd(), MenuOwner::kPainted, 0, 0);
        root.TrackPopupMenu(TPM_RETURNCMD | TPM_BOTTOMALIGN, 0, scene.Height() * 7 / 8, &owner);
        state.PauseTiming();
        scene.Repaint(); // the page again where the menu lay
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(width) + "x" + std::to_string(width * 4 / 3));
}
BENCHMARK(BM_OpenMainMenu)->Arg(240)->Arg(480)->Unit(benchmark::kMicrosecond);

} // namespace
