/*
 * Drives the favourites module through a whole page and lets a test read the outcome from two
 * places, the requests the window recorded and the list in the store. A test stores a list, opens
 * a view on it, focuses a row by its key and runs a command text; the text passes from the page's
 * action to the embedded module, and what the module asks for ends in the recording window. The
 * store has to be filled before the page is opened, and whatever acts on a page needs one opened
 * first.
 */
#pragma once

// The favourites pages over the real store: a host page that embeds the favourites module as the favourites
// manager does, a window that writes down the favourite edit and file chooser requests while they live, and
// the stored list as one line an item. The tests of the store's program device.

#include "contracts/FavoriteEditRequest.h"
#include "localpages/kit/MFavScriptAction.h"
#include "localpages/kit/MListItemButtonControl.h"
#include "localpages/kit/MLocalPageControls.h"

#include "base/store/MDataBase.h"
#include "contracts/FileChooserRequest.h"
#include "contracts/MMenuItemList.h"
#include "contracts/ShellCommands.h"
#include "contracts/WindowCommands.h"
#include "render/page/MRegion.h"
#include "tests/localpages/kit/LocalPageFixture.h"
#include "tests/support/ProgramDevice.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "userdata/MFavoriteList.h"

namespace tovix::test
{

class FavouritesHostPage : public MLocalPage
{
public:
    int DoUrl(LPCWSTR, IUINotify*) override { return -1; }
    void BuildPage(MTypeSet* typesetter) override
    {
        std::unique_ptr<MSubLocalPage> favourites =
            ServiceSlot<ILocalPageControls>::Get()->CreateFavouritesAction(GetSession(), GetPage());
        // AddChild takes over the ownership, so the plain pointer is kept to build the module once
        // it is a child of this page. The service slot must be filled before a page is built.
        MSubLocalPage* built = favourites.get();
        AddChild(std::move(favourites));
        built->BuildPage(typesetter);
    }
};

// Records "edit index direct mode title|url|folder" (0x1707; "edited" for 0x1708), "back", "background
// TEXT" and "chooser save TEMPLATE PATH", and keeps the pages it is handed.
class FavouritesWindow : public RecordingUINotify
{
public:
    LRESULT SendCommand(UINT command, UINT_PTR argument) override
    {
        if (command == ShellCommand::kEditFavourite || command == ShellCommand::kFavouriteEdited)
        {
            const FavoriteEditRequest& request =
                *ArgumentOf<ShellCommand::kEditFavourite, ShellCommand::kFavouriteEdited>(argument);
            // The modes as the tests use them: 0 a new link, 1 an edited link, 2 a new folder, 3
            // an edited folder. The index counts in the stored list and matters for the edited
            // ones; a new item is appended.
            sent.push_back((command == ShellCommand::kEditFavourite ? "edit " : "edited ") +
                           std::to_string(request.index) + " " + std::to_string(request.direct) + " " +
                           std::to_string(request.mode) + " " + Text(request.title) + "|" +
                           Text(request.url) + "|" + Text(request.folder));
        }
        else if (command == WindowCommand::kBack)
            sent.push_back("back");
        else if (command == WindowCommand::kOpenInBackgroundWindow)
            sent.push_back("background " +
                           Text(ArgumentOf<WindowCommand::kOpenInBackgroundWindow>(argument)));
        else if (command == kFileChooserCommand)
        {
            const FileChooserRequest& request = *ArgumentOf<kFileChooserCommand>(argument);
            sent.push_back("chooser " + std::to_string(request.save) + " " + Text(request.textTemplate) +
                           " " + Text(request.path));
        }
        return RecordingUINotify::SendCommand(command, argument);
    }
    LRESULT ExecuteUrl(LPCWSTR text) override
    {
        sent.push_back("run " + Text(text));
        return RecordingUINotify::ExecuteUrl(text);
    }

    void AddPage(zentlib::RefPtr<MQZPage> page) override
    {
        RecordingUINotify::AddPage(page);
        pages.push_back(std::move(page));
    }

    static std::string Text(const WCHAR* text) { return text ? Utf8(CString(text)) : "<null>"; }

    std::vector<std::string> sent;
    std::vector<zentlib::RefPtr<MQZPage>> pages;
};

class FavouritesFixture : public LocalPageFixture
{
protected:
    // An empty url makes the item a folder, and links belong to it by carrying its title in their
    // folder field. The id is the order of opening, not a key: the highest was opened last and 0
    // means not opened yet.
    struct Item
    {
        const char16_t* title;
        const char16_t* folder;
        const char16_t* url;
        int id = 0;
        int direct = 0;
    };

    void SetUp() override
    {
        LocalPageFixture::SetUp();
        OpenPinnedDevice(ProgramDevice());
        ReopenStore();
        for (const WCHAR* key : {u"FAVX", u"FAV"})
            MDataBase::GetInstance()->Delete(key);
        // Command texts reach the current page's action through this window, which writes down requests.
        onUrl = [this](LPCWSTR text, LPARAM)
        {
            // Gives -1 as long as no page is open. The text is written to urls after it has run,
            // not before.
            const LRESULT answer = m_page ? m_page->GetScriptAction()->Execute(text, &favourites) : -1;
            urls.push_back(Utf8(CString(text)));
            return answer;
        };
    }
    void TearDown() override
    {
        // Lets go of the page before the base class tears down; otherwise it would live on until
        // the fixture object itself is destroyed.
        m_page = nullptr;
        LocalPageFixture::TearDown();
    }

    static void StoreItems(std::initializer_list<Item> items)
    {
        MFavoriteList list;
        for (const Item& item : items)
        {
            MFavoriteItem stored;
            stored.title = item.title;
            stored.folder = item.folder;
            stored.url = item.url;
            stored.id = item.id;
            stored.direct = static_cast<unsigned char>(item.direct);
            list.AppendCopy(stored);
        }
        // A failed assertion leaves this function only, and the calling test goes on with the list
        // as it was.
        ASSERT_TRUE(SaveFavorites(list));
    }

    // "title|folder|url|direct|id" per stored item.
    static std::vector<std::string> Stored()
    {
        MFavoriteList list;
        LoadFavorites(list);
        std::vector<std::string> lines;
        for (int index = 0; index < list.GetCount(); ++index)
        {
            const MFavoriteItem& item = *list.GetAt(index);
            lines.push_back(Utf8(item.title) + "|" + Utf8(item.folder) + "|" + Utf8(item.url) + "|" +
                            std::to_string(item.direct) + "|" + std::to_string(item.id));
        }
        return lines;
    }

    // The favourites page in a view ("favroot" empty for the root).
    MQZPage& OpenFavourites(const char16_t* view = u"")
    {
        m_page = Open(std::make_unique<FavouritesHostPage>(), CString(u"ext:page:fav2:?favroot=") + view);
        return *m_page;
    }
    MQZPage& Page() { return *m_page; }
    IScriptAction& Favourites()
    {
        // The host page adds the favourites module as its one child, hence index 0.
        return *static_cast<MSuperScriptAction*>(m_page->GetScriptAction())->GetChild(0);
    }

    // The rows, top down: "key title -> command".
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int index = 0; index < m_page->GetRegionCount(); ++index)
        {
            const MControl* control = m_page->GetRegion(index)->GetActiveControl();
            // The kind check is what makes the cast below valid, and it leaves out controls that
            // are no rows. The key is the item's index in the stored list, or a negative number
            // for rows of another sort: -3 opens the recent view, -4 is a link shown in it, -5
            // leads back.
            if (control && control->GetKind() == MListItemButtonControl::kKind)
            {
                const auto* row = static_cast<const MListItemButtonControl*>(control);
                rows.push_back(Utf8(CString(row->GetCommand())) + " " + Utf8(row->GetTitle()) + " -> " +
                               Utf8(row->GetUrl()));
            }
        }
        return rows;
    }
    // Focuses the row with the key (the first one).
    void Focus(const char16_t* key)
    {
        // Takes the first match, which matters in the recent view, where the links share the key
        // -4. An unknown key is reported as a failure and leaves the focus where it was.
        for (int index = 0; index < m_page->GetRegionCount(); ++index)
        {
            const MControl* control = m_page->GetRegion(index)->GetActiveControl();
            if (control && control->GetCommand() && CString(control->GetCommand()) == key)
                return m_page->SetFocusIndex(index);
        }
        ADD_FAILURE() << "no row " << Utf8(CString(key));
    }
    int Run(const char16_t* text) { return m_page->GetScriptAction()->Execute(text, &favourites); }

    MLocalPageControls controls;
    FavouritesWindow favourites;

private:
    zentlib::RefPtr<MQZPage> m_page;
};

} // namespace tovix::test
