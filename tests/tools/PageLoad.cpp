#include "tests/tools/PageLoad.h"

#include "base/text/TextConversion.h"
#include "base/store/UserSettings.h"
#include "contracts/ILoadBean.h"
#include "device/DeviceInfo.h"
#include "net/http/MURL.h"
#include "net/http/UserAgentProfile.h"
#include "net/services/MCDData.h"
#include "net/services/MQZDispatcher.h"
#include "net/services/MRunEnv.h"
#include "pageload/road/PageLoaders.h"
#include "platform/kernel/Kernel.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "tests/support/FakeRunTimeHub.h"
#include "tests/support/ReleaseAfterThread.h"

#include <cstdint>
#include <filesystem>

namespace tovix::probe
{
namespace
{

constexpr int kMaxSize = 4096;
// A local page's folder is copied with it while it holds no more than this.
constexpr std::uintmax_t kMaxFolderBytes = 32 * 1024 * 1024;

bool ParseSize(const std::string& text, int& out)
{
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stoi(text);
    return out >= 1 && out <= kMaxSize;
}

bool IsUrl(const std::string& text)
{
    for (const char* scheme : {"http://", "https://", "file://"})
        if (text.rfind(scheme, 0) == 0)
            return true;
    return false;
}

// The address the program opens: a URL as it is; a host file copied into the phone's "My Documents" and
// named by its file:// address there. Empty when the file cannot be copied.
CString AddressOf(const std::string& given)
{
    if (IsUrl(given))
        return Utf8ToString(given);
    const std::string leaf = std::filesystem::path(given).filename().string();
    std::error_code error;
    std::filesystem::copy_file(given, tovix::profile::RootFolder() + "/My Documents/" + leaf,
                               std::filesystem::copy_options::overwrite_existing, error);
    return error || leaf.empty() ? CString() : Utf8ToString("file://\\My Documents\\" + leaf);
}

std::uintmax_t FolderBytes(const std::filesystem::path& folder)
{
    std::uintmax_t total = 0;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        if (it->is_regular_file(error))
            total += it->file_size(error);
        if (total > kMaxFolderBytes)
            break;
    }
    return error ? kMaxFolderBytes + 1 : total;
}

// The device address of a host file for the direct road: the file, with its folder when that is small
// enough (so that its style sheets, images and linked pages come along), copied under "My Documents\probe".
// A file:// URL that names no host file is a device address already. Empty when the copy fails.
CString LocalAddressOf(const std::string& given)
{
    const bool fileUrl = given.rfind("file://", 0) == 0;
    const std::filesystem::path host(fileUrl ? given.substr(7) : given);
    std::error_code error;
    if (fileUrl && !std::filesystem::is_regular_file(host, error))
        return Utf8ToString(given);
    const std::filesystem::path target = tovix::profile::RootFolder() + "/My Documents/probe";
    std::filesystem::remove_all(target, error);
    std::filesystem::create_directories(target, error);
    const std::filesystem::path folder = host.parent_path().empty() ? "." : host.parent_path();
    if (FolderBytes(folder) <= kMaxFolderBytes)
        std::filesystem::copy(folder, target,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing |
                                  std::filesystem::copy_options::skip_symlinks,
                              error);
    else
        std::filesystem::copy_file(host, target / host.filename(),
                                   std::filesystem::copy_options::overwrite_existing, error);
    if (error || !std::filesystem::is_regular_file(target / host.filename(), error))
        return CString();
    return Utf8ToString("file:///My Documents/probe/" + host.filename().string());
}

// What applying the settings gives a load: the page font, the User-Agent, the line spacing, the scroll strip.
void ApplySettings()
{
    UserSettings& settings = *UserSettings::GetInstance();
    MUIApp& app = MUIApp::GetInstance();
    app.SetupFonts();
    const int size = settings.fontSize == 0 ? app.GetMenuFont()->GetHeight() : settings.fontSize + 9;
    app.SetPageFont(MFont::Get(size, 0));
    SetUaProfileIndex(settings.GetUserAgentIndex());
    app.SetLineSpacing(settings.GetLineSpacing());
    app.SetScrollStripWidth(settings.hideScrollBar != 0);
}

// The device's font description of the proxy request for the page font.
CString BuildFontInfo(MFont* base)
{
    CString text = u"1";
    for (int size = base->GetHeight() - 1; size <= base->GetHeight() + 3; ++size)
    {
        SIZE ideograph{};
        SIZE narrow{};
        MFont::Get(size, 0)->MeasureString(ideograph, u"中");
        MFont::Get(size, 0)->MeasureString(narrow, u"i");
        text.AppendFormat(u",%d,%d", static_cast<int>(ideograph.cx), static_cast<int>(narrow.cx));
    }
    SIZE narrow{};
    SIZE wide{};
    base->MeasureString(narrow, u"iiiiiiii");
    base->MeasureString(wide, u"wwwwwwww");
    text.AppendFormat(u",%d", narrow.cx == wide.cx ? 1 : 0);
    return text;
}

} // namespace

// What the runtime hub of the probe holds: the dispatcher of the profile's servers and the content items of
// the program folder; the hub keeps the server's values for this run and the pages cached by the load.
struct PageLoad::Services
{
    Services()
    {
        dispatcher.LoadDispatchServers();
        items.SetFolder(GetProgramDir() + u"\\CDDATA\\");
        hub.dispatcher = &dispatcher;
        hub.contentItems = &items;
        hub.SetFontInfo(BuildFontInfo(MUIApp::GetInstance().GetPageFont()));
    }

    MQZDispatcher dispatcher;
    MCDData items;
    tovix::test::FakeRunTimeHub hub;
};

bool ParsePageLoadOptions(const std::vector<std::string>& args, bool forRender, PageLoadOptions& options)
{
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        bool valid = true;
        if (arg == "--overview" && forRender)
            options.overview = true;
        else if (arg == "--device" && hasValue)
            options.device = args[++i];
        else if (arg == "--width" && hasValue)
            valid = ParseSize(args[++i], options.width);
        else if (arg == "--height" && hasValue && forRender)
            valid = ParseSize(args[++i], options.height);
        else if (arg == "--proxy" && hasValue)
            options.proxy = args[++i];
        else if (arg.rfind("--", 0) == 0)
            valid = false;
        else
            positional.push_back(arg);
        if (!valid)
            return false;
    }
    if (options.proxy.empty() && !positional.empty())
    {
        options.address = positional.front();
        positional.erase(positional.begin());
    }
    if (forRender && positional.size() == 1)
        options.out = positional.front();
    else if (!positional.empty())
        return false;
    return (!options.proxy.empty() || !options.address.empty()) && (!forRender || !options.out.empty());
}

PageLoad::PageLoad() = default;

PageLoad::~PageLoad() = default;

bool PageLoad::Open(const PageLoadOptions& options, std::string& error)
{
    if (!tovix::profile::OpenDefaultDevice(options.device))
    {
        error = "cannot open the device folder";
        return false;
    }
    MUIApp::GetInstance().SetViewSize(options.width, options.height);
    ApplySettings();
    MRunEnv::GetInstance().InitDefaultsNow();
    m_services = std::make_unique<Services>();
    return true;
}

bool PageLoad::Run(const PageLoadOptions& options, std::string& error)
{
    if (!Open(options, error))
        return false;
    const bool direct = options.proxy.empty();
    if (direct)
    {
        // The probe ends with its page: no read-ahead job may still run on the work pool when it exits.
        UserSettings& settings = *UserSettings::GetInstance();
        MLockGuard guard(settings.Lock());
        settings.preloadOff = 1;
    }
    const std::string& given = direct ? options.address : options.proxy;
    MPageRequest request;
    request.url = !direct                                           ? AddressOf(given)
                  : IsUrl(given) && !IsFileUrl(Utf8ToString(given)) ? Utf8ToString(given)
                                                                    : LocalAddressOf(given);
    // The direct road without a proxy road to hand HTML pages to: every page is read as the server's
    // request to show it directly.
    request.mode = direct ? MPageRequest::kModeDirectByServer : MPageRequest::kModeProxy;
    if (request.url.IsEmpty())
    {
        error = "cannot read " + given;
        return false;
    }
    m_startTick = GetTickCount();
    zentlib::RefPtr<ILoadBean> loader = direct ? CreateDirectBean() : CreateProxyBean();
    loader->Start(&m_window, &request);
    const bool ended = m_window.WaitForEnd();
    if (ended)
        tovix::test::ReleaseAfterThread(std::move(loader));
    if (!ended)
        error = "the load did not end";
    else if (!GetPage())
        error = "the load brought no page";
    return ended && GetPage();
}

unsigned PageLoad::ElapsedMs() const
{
    return GetTickCount() - m_startTick;
}

} // namespace tovix::probe
