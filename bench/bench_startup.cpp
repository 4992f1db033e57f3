// The program's start-up: `tovix --headless --timings` on a device folder that has been started once, to the
// first full paint of a page from a local server, timed from the spawn to the program's "first-paint" line,
// with the peak memory it prints. First a 20 KB mobile page, with the page transitions the settings give by
// default and with them off. Then, transitions off, eight pages side by side with NetSurf's framebuffer front
// end (netsurf-fb, which scripts/bench installs) on its RAM surface at 240 x 320, timed from its spawn to its
// first redraw of the loaded page, its peak memory read then: a generated 206 KB XHTML page and seven
// documentation pages of the machine's own packages with their style sheets and images, in medians of five
// pairs. Goal: at most 0.2 of NetSurf's time and 0.5 of its peak memory on every page. Last, a start without
// an address beside the stand-ins of the maker's servers (standins/with-standins, at the default profile's
// loopback addresses): the first-run check, its countdown and the welcome page, timed from the spawn to the
// program's end, which its script brings once the welcome page shows, on a device started once before.
#include "bench/BenchDocument.h"
#include "bench/LoopbackServer.h"

#include "base/store/UserSettings.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

namespace
{

namespace stdfs = std::filesystem;

constexpr size_t kPageBytes = 20 * 1024;
constexpr int kPairs = 5;
constexpr int kLineTimeLimitMs = 20000;
constexpr const char* kNetSurf = "/usr/bin/netsurf-fb";
constexpr const char* kDocs = "/usr/share/doc";

// An XHTML Mobile page of about kPageBytes: paragraphs with links.
std::string MobilePage()
{
    std::string page =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html PUBLIC \"-//WAPFORUM//DTD "
        "XHTML Mobile 1.0//EN\" \"http://www.wapforum.org/DTD/xhtml-mobile10.dtd\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Новости</title></head><body>\n";
    for (int line = 0; page.size() < kPageBytes; line++)
        page += "<p>Строка " + std::to_string(line) + " новостей дня: <a href=\"/next" +
                std::to_string(line) + "\">далее</a>, и погода в Москве.</p>\n";
    return page + "</body></html>\n";
}

// One start: the wall time from the spawn to the line that marks the paint, and the peak memory.
struct Start
{
    double wallMs = 0;
    double peakKilobytes = 0;
};

// A program spawned with one of its standard outputs on a pipe (the others on /dev/null), read a line at a
// time.
class Child
{
public:
    Child(std::vector<std::string> words, int readFrom, const std::vector<std::string>& extraEnvironment = {})
    {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, ends[1], readFrom);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        std::vector<std::string> environment = extraEnvironment;
        for (char** entry = environ; *entry; ++entry)
            environment.emplace_back(*entry);
        std::vector<char*> arguments;
        for (std::string& word : words)
            arguments.push_back(word.data());
        arguments.push_back(nullptr);
        std::vector<char*> variables;
        for (std::string& variable : environment)
            variables.push_back(variable.data());
        variables.push_back(nullptr);
        m_start = std::chrono::steady_clock::now();
        if (posix_spawn(&m_pid, arguments[0], &actions, nullptr, arguments.data(), variables.data()) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        m_read = ends[0];
    }
    ~Child()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            Wait();
        }
        if (m_read >= 0)
            close(m_read);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The next line, false at the end of the output or when none came within the limit.
    bool ReadLine(std::string& line)
    {
        for (;;)
        {
            if (const size_t end = m_buffer.find('\n'); end != std::string::npos)
            {
                line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return true;
            }
            pollfd ready{m_read, POLLIN, 0};
            char block[4096];
            const ssize_t got =
                poll(&ready, 1, kLineTimeLimitMs) == 1 ? read(m_read, block, sizeof block) : 0;
            if (got <= 0)
                return false;
            m_buffer.append(block, static_cast<size_t>(got));
        }
    }
    // Reads until a line the test takes; the wall milliseconds since the spawn then, or -1.
    double ReadUntil(const std::function<bool(const std::string&)>& marks)
    {
        for (std::string line; ReadLine(line);)
            if (marks(line))
                return ElapsedMs();
        return -1;
    }
    // The wall milliseconds since the spawn.
    double ElapsedMs() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
    }
    // The highest resident size the process has had, in KB, from its status file.
    double PeakKilobytes() const
    {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0)
                return std::strtod(line.c_str() + 6, nullptr);
        return 0;
    }
    // True when the program ended by itself with status 0.
    bool Wait()
    {
        int status = 0;
        const bool ended = m_pid > 0 && waitpid(m_pid, &status, 0) == m_pid;
        m_pid = 0;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_pid = 0;
    int m_read = -1;
    std::string m_buffer;
    std::chrono::steady_clock::time_point m_start;
};

// One start of the program on the device for the URL, to its end; false when it failed.
bool StartTovix(const std::string& device, const std::string& url, Start& out)
{
    Child child({TOVIX_BINARY, "--device", device, "--headless", "--timings", "ext:go:local:" + url},
                STDOUT_FILENO);
    out.wallMs = child.ReadUntil([](const std::string& line) { return line.rfind("first-paint ", 0) == 0; });
    std::string line;
    const bool said =
        child.ReadLine(line) && std::sscanf(line.c_str(), "peak-memory %lf", &out.peakKilobytes) == 1;
    return child.Wait() && out.wallMs >= 0 && said;
}

// One start without an address beside the stand-ins, whose script ends the program once the welcome page
// shows: the wall milliseconds from the spawn to its end; false when it failed.
bool StartToWelcome(const std::string& device, const std::string& script, double& wallMs)
{
    Child child({TOVIX_STANDINS, TOVIX_BINARY, "--device", device, "--headless", "--script", script},
                STDOUT_FILENO);
    child.ReadUntil([](const std::string&) { return false; });
    const bool ended = child.Wait();
    wallMs = child.ElapsedMs();
    return ended;
}

// One start of NetSurf for the URL, to its first redraw after the page opened: it logs the page's opening,
// then the redraw of the window's scroll bar that comes with every full redraw. false when it failed.
bool StartNetSurf(const std::string& home, const std::string& url, Start& out)
{
    Child child({kNetSurf, "-v", "-f", "ram", "-w", "240", "-h", "320", url}, STDERR_FILENO,
                {"HOME=" + home, "XDG_CONFIG_HOME=" + home, "XDG_CACHE_HOME=" + home});
    bool opened = false;
    out.wallMs = child.ReadUntil(
        [&](const std::string& line)
        {
            if (line.find("content_open: content") != std::string::npos &&
                line.compare(line.size() - std::min(line.size(), url.size()), url.size(), url) == 0)
                opened = true;
            return opened && line.find("hscroll_redraw") != std::string::npos;
        });
    out.peakKilobytes = child.PeakKilobytes();
    return out.wallMs >= 0;
}

// The settings every start reads: the page transitions as given, read-ahead off.
bool SaveSettings(bool transitionsOff)
{
    UserSettings& settings = *UserSettings::GetInstance();
    settings.SetDefaults();
    if (transitionsOff)
        settings.switchSpeed = 0;
    // NOTE: read-ahead off: a read-ahead job still running at the program's exit uses freed state
    settings.preloadOff = 1;
    return settings.Save();
}

const tovix::bench::BenchDevice& Device()
{
    // One device for every run: the settings' store stays with the device opened first.
    static const tovix::bench::BenchDevice bench;
    return bench;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_StartToFirstPaint(benchmark::State& state)
{
    const bool transitionsOff = state.range(0) != 0;
    static const tovix::bench::LoopbackServer server(
        {{"/news.xhtml", MobilePage()}}, "/news.xhtml",
        {{"/news.xhtml", "Content-Type: application/xhtml+xml\r\n"}});
    Device();
    if (!SaveSettings(transitionsOff))
    {
        state.SkipWithError("the settings cannot be saved");
        return;
    }
    const std::string url = server.Url("/news.xhtml");
    Start first;
    if (!StartTovix(tovix::profile::DeviceFolder(), url,
                    first)) // the device's first start makes what it keeps
    {
        state.SkipWithError("the program's first start failed");
        return;
    }
    std::vector<double> paints;
    double peak = 0;
    for (auto _ : state)
    {
        Start one;
        if (!StartTovix(tovix::profile::DeviceFolder(), url, one))
        {
            state.SkipWithError("the program did not start and paint");
            break;
        }
        state.SetIterationTime(one.wallMs / 1000);
        paints.push_back(one.wallMs);
        peak = std::max(peak, one.peakKilobytes);
    }
    state.counters["median_ms"] = Median(paints);
    state.counters["peak_MB"] = peak / 1024.0;
    state.SetLabel(std::string("20 KB page, transitions ") + (transitionsOff ? "off" : "as set"));
}
BENCHMARK(BM_StartToFirstPaint)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// A page beside NetSurf: its address under the server, and the folder of the machine's documentation it
// comes from with what it links (empty for the generated page).
struct ComparedPage
{
    const char* name;
    const char* path;
    const char* folder;
};

const ComparedPage kComparedPages[] = {
    {"206 KB XHTML", "/news.xhtml", ""},
    {"python-policy", "/python3/python-policy.html", "python3"},
    {"xslt", "/libxslt1-dev/html/xslt.html", "libxslt1-dev/html"},
    {"xslt news", "/libxslt1-dev/html/news.html", "libxslt1-dev/html"},
    {"manual-core", "/valgrind/html/manual-core.html", "valgrind/html"},
    {"mc-manual", "/valgrind/html/mc-manual.html", "valgrind/html"},
    {"valgrind faq", "/valgrind/html/faq.html", "valgrind/html"},
    {"expat/reference", "/libexpat1-dev/expat.html/reference.html", "libexpat1-dev/expat.html"},
};

std::string ContentTypeOf(const stdfs::path& file)
{
    static const std::map<std::string, std::string> kTypes = {
        {".html", "application/xhtml+xml"},
        {".xhtml", "application/xhtml+xml"},
        {".css", "text/css"},
        {".png", "image/png"},
        {".gif", "image/gif"},
        {".jpg", "image/jpeg"},
        {".js", "text/javascript"},
    };
    const auto found = kTypes.find(file.extension().string());
    return found == kTypes.end() ? "application/octet-stream" : found->second;
}

// A file as both browsers get it. Pages go as XHTML with an XML declaration, which the direct road takes as
// markup; a style sheet's addresses outside the machine point back to the server, whose answer for them is
// empty, so that nothing leaves the loopback.
std::string ServedBody(const stdfs::path& file, std::string bytes)
{
    constexpr size_t kSniffedBytes = 440;
    if (file.extension() == ".html" && bytes.substr(0, kSniffedBytes).find("<?") == std::string::npos)
        return "<?xml version=\"1.0\"?>\n" + bytes;
    if (file.extension() == ".css")
        for (const std::string scheme : {"http://", "https://"})
            for (size_t at = 0; (at = bytes.find(scheme, at)) != std::string::npos;)
                bytes.replace(at, scheme.size(), "/outside/");
    return bytes;
}

// Every page's folder, served under its path below the documentation folder; other paths answer empty.
const tovix::bench::LoopbackServer& DocumentServer()
{
    static const tovix::bench::LoopbackServer server = []
    {
        std::map<std::string, std::string> bodies = {
            {"/news.xhtml", tovix::bench::BuildDocument(200 * 1024, true)}, {"/none", ""}};
        std::map<std::string, std::string> lines;
        for (const ComparedPage& page : kComparedPages)
        {
            std::error_code error;
            for (stdfs::recursive_directory_iterator file(stdfs::path(kDocs) / page.folder, error), end;
                 *page.folder && !error && file != end; file.increment(error))
                if (file->is_regular_file())
                {
                    std::ifstream in(file->path(), std::ios::binary);
                    std::stringstream bytes;
                    bytes << in.rdbuf();
                    const std::string path = "/" + stdfs::relative(file->path(), kDocs).string();
                    bodies[path] = ServedBody(file->path(), bytes.str());
                    lines[path] = "Content-Type: " + ContentTypeOf(file->path()) + "\r\n";
                }
        }
        lines["/news.xhtml"] = "Content-Type: application/xhtml+xml\r\n";
        return tovix::bench::LoopbackServer(std::move(bodies), "/none", std::move(lines));
    }();
    return server;
}

void BM_BesideNetSurf(benchmark::State& state)
{
    const ComparedPage& page = kComparedPages[state.range(0)];
    state.SetLabel(page.name);
    const std::string pageFile = std::string(kDocs) + page.path;
    if (*page.folder && !stdfs::exists(pageFile))
    {
        state.SkipWithError((pageFile + " is missing: scripts/bench installs it").c_str());
        return;
    }
    Device();
    const bool withNetSurf = access(kNetSurf, X_OK) == 0;
    const std::string home = Device().File("netsurf-home");
    stdfs::create_directories(home);
    const std::string url = DocumentServer().Url(page.path);
    Start first;
    if (!SaveSettings(true) || !StartTovix(tovix::profile::DeviceFolder(), url, first) ||
        (withNetSurf && !StartNetSurf(home, url, first)))
    {
        state.SkipWithError("the first starts failed");
        return;
    }
    std::vector<double> paints, peaks, netSurfPaints, netSurfPeaks;
    for (auto _ : state)
    {
        Start ours, theirs;
        if (!StartTovix(tovix::profile::DeviceFolder(), url, ours) ||
            (withNetSurf && !StartNetSurf(home, url, theirs)))
        {
            state.SkipWithError("a start did not paint");
            return;
        }
        state.SetIterationTime(ours.wallMs / 1000);
        paints.push_back(ours.wallMs);
        peaks.push_back(ours.peakKilobytes / 1024);
        netSurfPaints.push_back(theirs.wallMs);
        netSurfPeaks.push_back(theirs.peakKilobytes / 1024);
    }
    state.counters["ms"] = Median(paints);
    state.counters["MB"] = Median(peaks);
    if (!withNetSurf)
    {
        state.SetLabel(std::string(page.name) + " (netsurf-fb is not installed)");
        return;
    }
    state.counters["netsurf_ms"] = Median(netSurfPaints);
    state.counters["netsurf_MB"] = Median(netSurfPeaks);
    state.counters["time_x"] = Median(paints) / Median(netSurfPaints);
    state.counters["memory_x"] = Median(peaks) / Median(netSurfPeaks);
}
BENCHMARK(BM_BesideNetSurf)
    ->DenseRange(0, static_cast<int>(std::size(kComparedPages)) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kPairs);

void BM_StartToWelcomePage(benchmark::State& state)
{
    Device();
    const std::string device = Device().File("welcome-device");
    const std::string script = Device().File("welcome.script");
    std::ofstream(script) << "wait \"Быстрая навигация\"\n";
    double first = 0;
    if (!StartToWelcome(device, script, first)) // the device's first start makes what it keeps
    {
        state.SkipWithError("the first start did not reach the welcome page");
        return;
    }
    std::vector<double> starts;
    for (auto _ : state)
    {
        double one = 0;
        if (!StartToWelcome(device, script, one))
        {
            state.SkipWithError("a start did not reach the welcome page");
            return;
        }
        state.SetIterationTime(one / 1000);
        starts.push_back(one);
    }
    state.counters["first_ms"] = first;
    state.counters["median_ms"] = Median(starts);
}
BENCHMARK(BM_StartToWelcomePage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kPairs);

} // namespace
