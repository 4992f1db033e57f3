// tovix-probe chrome [--device DIR] [--skin N] OUTDIR: browser windows with pages from files under their
// shared bars, on the headless screen at the profile's size. Writes OUTDIR/NAME.png for each scene of the
// table below and OUTDIR/zones.txt, the dump of every window (its zones and its history). With --skin the
// skin of that index is applied (above 3: skin 0), else the settings' skin. 1 with a one-line message when
// a page does not load or a file cannot be written.

#include "base/text/TextConversion.h"
#include "base/store/UserSettings.h"
#include "contracts/ILoadBean.h"
#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"
#include "platform/mfc/CWnd.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/screen/Screen.h"
#include "platform/window/Menus.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "render/gfx/MFont.h"
#include "render/page/MEditControl.h"
#include "render/page/MQZPage.h"
#include "render/page/MRegion.h"
#include "render/skin/MSkin.h"
#include "render/zone/MWindowView.h"
#include "tests/support/BrowserScene.h"
#include "tests/tools/PageLoad.h"
#include "tests/tools/Probe.h"
#include "ui/edit/CCEdit.h"
#include "ui/menu/MContextMenuBuilder.h"
#include "ui/menu/MMCustomMenu.h"
#include "ui/menu/MWinMenu.h"
#include "ui/menu/MainMenu.h"
#include "ui/window/DisplayEngine.h"
#include "ui/window/MWinManager.h"

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr const char* kUsage = "chrome [--device DIR] [--skin N] OUTDIR";
constexpr int kStatusProgress = 40;
// What the edit box over the page's field shows.
constexpr const char16_t* kTypedText = u"погода в Москве";

// The windows' pages: the first one long enough for the scroll bars, with a link and a field.
struct PageFile
{
    const char* name;
    const char* title;
    const char* body;
};

const PageFile kPages[] = {
    {"news.html", "Новости",
     "<p><a href=\"weather.html\">Погода на неделю</a></p><form><input name=\"q\" value=\"поиск\"></form>"
     "<p>Первая строка новостей.</p><p>Вторая строка новостей.</p><p>Третья строка новостей.</p>"
     "<p>Четвёртая строка.</p><p>Пятая строка.</p><p>Шестая строка.</p><p>Седьмая строка.</p>"
     "<p>Восьмая строка.</p><p>Девятая строка.</p><p>Десятая строка.</p><p>Одиннадцатая строка.</p>"
     "<p>Двенадцатая строка.</p><p>Тринадцатая строка.</p><p>Четырнадцатая строка.</p><p>Конец.</p>"},
    {"weather.html", "Погода на неделю", "<p>Солнечно, +21.</p>"},
    {"mail.html", "Почта", "<p>Три новых письма.</p>"},
    {"maps.html", "Карты", "<p>Улица Ленина, 5.</p>"},
    {"music.html", "Музыка", "<p>Новые песни.</p>"},
    {"sport.html", "Спорт", "<p>Счёт 2:1.</p>"},
    {"books.html", "Книги", "<p>Новинки недели.</p>"},
    {"films.html", "Кино", "<p>Сеансы сегодня.</p>"},
};

// An action a window holds while it shows as loading; it never runs.
class IdleLoad : public ILoadBean
{
public:
    void Start(IUINotify*, MPageRequest*) override {}
    void Cancel() override {}
    int Run() override { return 0; }
};

// The owner of the shown menus: asked to shoot, it presses the keys that open the wanted level, then on a
// timer (served after the paints those keys bring) writes the screen and closes every level.
class MenuOwner : public CWnd
{
public:
    static constexpr UINT kShoot = WM_USER + 40;
    static constexpr UINT_PTR kShotTimer = 1;

    std::vector<UINT> keys;
    int levels = 1;
    std::string path;
    bool written = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kShoot)
        {
            for (UINT key : keys)
                tovix::screen::PressKey(key);
            SetTimer(GetSafeHwnd(), kShotTimer, 1, nullptr);
            return 0;
        }
        if (message == WM_TIMER && wParam == kShotTimer)
        {
            KillTimer(GetSafeHwnd(), kShotTimer);
            written = tovix::screen::Snapshot(path);
            for (int level = 0; level < levels; level++)
                tovix::screen::PressKey(VK_ESCAPE);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ChromeProbe
{
public:
    explicit ChromeProbe(std::string folder) : m_folder(std::move(folder)) {}

    bool Open(const std::string& device, int skin, std::string& error)
    {
        tovix::probe::PageLoadOptions options;
        options.device = device;
        if (!m_load.Open(options, error))
            return false;
        tovix::test::BrowserScene::UseSceneSettings();
        if (!m_owner.CreateEx(0, u"", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0) ||
            !m_scene.Open(skin >= 0 ? skin : UserSettings::GetInstance()->GetSkinIndex(MSkin::kSkinCount)))
        {
            error = "cannot make the view";
            return false;
        }
        m_width = m_scene.Width();
        m_height = m_scene.Height();
        return WritePages(error);
    }

    // Every scene in turn; false with the reason at the first that fails.
    bool Run(std::string& error)
    {
        const std::function<bool(std::string&)> scenes[] = {
            [this](std::string& e) { return Load(0, 0, e) && Shoot("command-bar", e); },
            [this](std::string& e) { return Loading("command-bar-loading", nullptr, e); },
            [this](std::string& e) { return Shoot("tabs-1", e); },
            [this](std::string& e) { return Scrolled(e); },
            [this](std::string& e) { return FindBar(e); },
            [this](std::string& e) { return EditBox(e); },
            [this](std::string& e) { return ContextMenu(e); },
            [this](std::string& e) { return MainMenu(e); },
            [this](std::string& e) { return Loading("status-strip", u"Загрузка: погода на неделю", e); },
            [this](std::string& e) { return AddWindows(2, e) && Shoot("tabs-2", e); },
            [this](std::string& e) { return AddWindows(8, e) && Shoot("tabs-8", e); },
            [this](std::string& e) { return WindowList(e); },
        };
        for (const auto& scene : scenes)
        {
            if (!scene(error))
                return false;
        }
        return WriteZones(error);
    }

private:
    bool WritePages(std::string& error)
    {
        const std::string folder = tovix::profile::RootFolder() + "/My Documents/chrome";
        if (!tovix::probe::MakeFolder(folder))
        {
            error = "cannot make " + folder;
            return false;
        }
        for (const PageFile& page : kPages)
        {
            std::ofstream file(folder + "/" + page.name, std::ios::binary);
            file << "<html><head><meta charset=\"utf-8\"><title>" << page.title << "</title></head><body>"
                 << page.body << "</body></html>";
            if (!file)
            {
                error = "cannot write " + folder + "/" + page.name;
                return false;
            }
        }
        return true;
    }

    // The page of the table's row loaded into the window at the index.
    bool Load(int window, int page, std::string& error)
    {
        if (m_scene.Load(window, std::string("file:///My Documents/chrome/") + kPages[page].name))
            return true;
        error = std::string("cannot load ") + kPages[page].name;
        return false;
    }

    // The screen as the current window paints it now.
    bool Shoot(const std::string& name, std::string& error)
    {
        m_scene.Repaint();
        return Written(tovix::screen::Snapshot(PathOf(name)), name, error);
    }

    bool Written(bool written, const std::string& name, std::string& error)
    {
        if (!written)
            error = "cannot write " + PathOf(name);
        return written;
    }

    std::string PathOf(const std::string& name) const { return m_folder + "/" + name + ".png"; }

    // The current window loading (Back turned into Stop), its status text and progress when given.
    bool Loading(const std::string& name, LPCWSTR status, std::string& error)
    {
        IUINotify* notify = m_windows.GetCurrent()->GetNotify();
        notify->SetPendingAction(zentlib::MakeRef<IdleLoad>().Detach());
        if (status)
        {
            notify->SetText(status);
            notify->SetProgress(kStatusProgress);
        }
        const bool shot = Shoot(name, error);
        notify->CancelPending();
        notify->SetText(u"");
        notify->SetProgress(0);
        m_scene.Pump();
        return shot;
    }

    // The long page moved down by keys, its scroll bars following; then back to its top.
    bool Scrolled(std::string& error)
    {
        DisplayEngine* window = m_windows.GetCurrent();
        const int steps = 6;
        for (int step = 0; step < steps; step++)
            window->OnKeyDown(VK_DOWN, window->GetNotify());
        const bool shot = Shoot("scroll-bars", error);
        for (int step = 0; step < steps; step++)
            window->OnKeyDown(VK_UP, window->GetNotify());
        return shot;
    }

    bool FindBar(std::string& error)
    {
        MWindowView* bar = m_scene.Chrome().GetSearchBar();
        if (!bar)
            return true; // a Smartphone has none
        bar->SetVisible(true);
        bar->Invalidate(false);
        const bool shot = Shoot("find-bar", error);
        bar->SetVisible(false);
        return shot;
    }

    // The page's text field being edited: the field opened as a tap opens it, and an edit box laid over it
    // as the edit listener lays one, with a typed text and the caret at its end. Then all as it was.
    bool EditBox(std::string& error)
    {
        DisplayEngine* window = m_windows.GetCurrent();
        MQZPage* page = window->GetPage();
        const int field = page ? TextFieldIndex(*page) : -1;
        if (field < 0)
        {
            error = "no text field on the page";
            return false;
        }
        const int focus = page->GetFocusIndex();
        page->SetFocusIndex(field);
        auto* control = static_cast<MEditControl*>(page->GetFocusControl());
        control->Reopen(1);
        RECT rect = {};
        control->GetEditRect(rect);
        CCEdit box;
        const bool opened =
            box.Open(rect, CCEdit::FontOf(control->GetFont() ? control->GetFont()->GetHeight() : 0),
                     kTypedText, m_scene.View(), false, -1);
        const int end = CString(kTypedText).GetLength();
        box.SetSel(end, end);
        const bool shot = opened && Shoot("edit-box", error);
        if (!opened)
            error = "cannot make the edit box";
        box.DestroyWindow();
        control->Reopen(0);
        page->SetFocusIndex(focus);
        m_scene.Pump();
        return shot;
    }

    static int TextFieldIndex(MQZPage& page)
    {
        for (int index = 0; index < page.GetRegionCount(); index++)
        {
            const MControl* control = page.GetRegion(index)->GetActiveControl();
            if (control && control->GetKind() == MControl::kTextInput)
                return index;
        }
        return -1;
    }

    // The list shown as a native menu at the point, the keys pressed in it, and the screen written while
    // the levels are open.
    bool ShowMenu(const MMenuItemList& list, POINT at, std::vector<UINT> keys, int levels,
                  const std::string& name, std::string& error)
    {
        MMCustomMenu root;
        if (!root.CreatePopupMenu())
        {
            error = "cannot make a popup menu";
            return false;
        }
        MWinMenu menu(&list);
        menu.Build(&root);
        m_owner.keys = std::move(keys);
        m_owner.levels = levels;
        m_owner.path = PathOf(name);
        m_owner.written = false;
        m_scene.Repaint();
        PostMessageW(m_owner.GetSafeHwnd(), MenuOwner::kShoot, 0, 0);
        root.TrackPopupMenu(TPM_RETURNCMD | TPM_BOTTOMALIGN, at.x, at.y, &m_owner);
        m_scene.Pump();
        return Written(m_owner.written, name, error);
    }

    bool ContextMenu(std::string& error)
    {
        DisplayEngine* window = m_windows.GetCurrent();
        MMenuItemList list;
        MContextMenuBuilder builder;
        const POINT link = {12, 8};
        builder.Build(list, window->GetNotify(), &link);
        return ShowMenu(list, POINT{m_width / 6, m_height / 2}, {VK_DOWN}, 1, "context-menu", error);
    }

    // The main menu, then its first submenu opened by keys.
    bool MainMenu(std::string& error)
    {
        const std::unique_ptr<MMenuItemList> list = BuildMainMenu();
        const POINT at = {0, m_height * 7 / 8};
        if (!ShowMenu(*list, at, {VK_DOWN}, 1, "main-menu", error))
            return false;
        // the same menu built once more, to find its first submenu
        MMCustomMenu shape;
        shape.CreatePopupMenu();
        MWinMenu built(list.get());
        built.Build(&shape);
        std::vector<UINT> keys;
        const HMENU root = shape.GetSafeHmenu();
        for (int position = 0; position < GetMenuItemCount(root); position++)
        {
            const bool separator = (GetMenuState(root, position, MF_BYPOSITION) & MF_SEPARATOR) != 0;
            if (!separator)
                keys.push_back(VK_DOWN);
            if (GetSubMenu(root, position))
            {
                keys.push_back(VK_RIGHT);
                return ShowMenu(*list, at, keys, 2, "main-submenu", error);
            }
        }
        return true;
    }

    // Windows added in the background up to the count, each with its page of the table; the last one
    // current.
    bool AddWindows(int count, std::string& error)
    {
        while (m_windows.GetCount() < count)
        {
            const int index = m_scene.AddWindow();
            if (!Load(index, index, error))
                return false;
        }
        m_windows.SwitchTo(count - 1);
        return true;
    }

    bool WindowList(std::string& error)
    {
        m_scene.Chrome().OnWindowListCommand(WindowCommand::kShowWindowList, 0, nullptr);
        const bool shot = Shoot("window-list", error);
        m_scene.Chrome().OnPageShown(m_windows.GetCurrent()->GetPage());
        return shot;
    }

    // Every window as it prints itself: its zones, then its history.
    bool WriteZones(std::string& error)
    {
        CString dump;
        for (int index = 0; index < m_windows.GetCount(); index++)
        {
            DisplayEngine* window = m_windows.GetWindowAt(index);
            dump.AppendFormat(u"window %d%s\n", index,
                              index == m_windows.GetCurrentIndex() ? u" current" : u"");
            dump += window->DumpZones();
            dump += window->GetHistory().Dump();
        }
        const std::string path = m_folder + "/zones.txt";
        std::ofstream file(path, std::ios::binary);
        file << ToUtf8String(dump);
        if (!file)
            error = "cannot write " + path;
        return static_cast<bool>(file);
    }

    std::string m_folder;
    int m_width = 0;
    int m_height = 0;
    tovix::probe::PageLoad m_load;
    MenuOwner m_owner;
    tovix::test::BrowserScene m_scene;
    MWinManager& m_windows = MWinManager::GetInstance();
};

bool ParseSkin(const std::string& text, int& out)
{
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stoi(text);
    return true;
}

int Run(const std::vector<std::string>& args)
{
    std::string device;
    int skin = -1;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--device" && hasValue)
            device = args[++i];
        else if (args[i] == "--skin" && hasValue && ParseSkin(args[i + 1], skin))
            ++i;
        else if (args[i].rfind("--", 0) == 0)
            return tovix::probe::Fail(std::string("usage: ") + kUsage);
        else
            positional.push_back(args[i]);
    }
    if (positional.size() != 1)
        return tovix::probe::Fail(std::string("usage: ") + kUsage);
    const std::string folder = positional.front();
    if (!tovix::probe::MakeFolder(folder))
        return tovix::probe::Fail("cannot make " + folder);
    ChromeProbe probe(folder);
    std::string error;
    if (!probe.Open(device, skin, error) || !probe.Run(error))
        return tovix::probe::Fail(error);
    return 0;
}

const tovix::probe::Registration registration("chrome", Run, kUsage);

} // namespace
