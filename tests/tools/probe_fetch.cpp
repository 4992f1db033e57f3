// tovix-probe fetch [--device DIR] [--wininet] [--method M] [--header LINE]... [--body FILE] URL: one request
// through the session frame (the own client, or WinInet with --wininet) on the device folder DIR (the default
// device otherwise). Prints "status N", "url U", every header line of the final answer as received, an empty
// line and the body (inflated when gzip, de-chunked). Exit 0 when a final answer arrived, whatever its
// status and a whole body; 1 with a one-line message and the status on a transport failure (also one of the
// body, after what of it arrived).

#include "base/stream/MBinData.h"
#include "base/text/TextConversion.h"
#include "net/http/IHttpSession.h"
#include "net/http/MHttpConSession.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/tools/Probe.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr const char* kUsage =
    "fetch [--device DIR] [--wininet] [--method M] [--header LINE]... [--body FILE] URL";
constexpr int kPiece = 64 * 1024;

struct Options
{
    std::string device;
    bool wininet = false;
    std::string method;
    std::vector<std::string> headers;
    std::string bodyFile;
    std::string url;
};

bool ParseOptions(const std::vector<std::string>& args, Options& options)
{
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--wininet")
            options.wininet = true;
        else if (arg == "--device" && hasValue)
            options.device = args[++i];
        else if (arg == "--method" && hasValue)
            options.method = args[++i];
        else if (arg == "--header" && hasValue)
            options.headers.push_back(args[++i]);
        else if (arg == "--body" && hasValue)
            options.bodyFile = args[++i];
        else if (arg.rfind("--", 0) == 0 || !options.url.empty())
            return false;
        else
            options.url = arg;
    }
    return !options.url.empty();
}

bool ReadFile(const std::string& path, MBinData& body)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return in.good() || in.eof() ? body.SetData(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()))
                                 : false;
}

std::string Line(const CString& text)
{
    return ToUtf8String(text) + "\n";
}

int Run(const std::vector<std::string>& args)
{
    Options options;
    if (!ParseOptions(args, options))
        return tovix::probe::Fail(std::string("usage: ") + kUsage);
    // The sessions send a GET without a body and a POST with one.
    if (options.method.empty())
        options.method = options.bodyFile.empty() ? "GET" : "POST";
    if (options.method != "GET" && options.method != "POST")
        return tovix::probe::Fail("method " + options.method + " is not supported (GET or POST)");
    if (options.method == "GET" && !options.bodyFile.empty())
        return tovix::probe::Fail("a GET carries no body");
    if (!tovix::profile::OpenDefaultDevice(options.device))
        return tovix::probe::Fail("cannot open the device folder");
    MBinData body;
    if (!options.bodyFile.empty() && !ReadFile(options.bodyFile, body))
        return tovix::probe::Fail("cannot read " + options.bodyFile);

    MHttpRequest request;
    request.url = Utf8ToString(options.url);
    for (const std::string& header : options.headers)
        MHttpRequest::AddHeader(request.headers, Utf8ToString(header));
    MHttpResponse response;
    std::unique_ptr<IHttpSession> session(options.wininet ? CreateHttpWinNetSession()
                                                          : CreateHttpConSession());
    if (!session)
        return tovix::probe::Fail("no memory for a session");
    if (!session->Execute(nullptr, &request, &response, options.method == "POST" ? &body : nullptr))
        return tovix::probe::Fail("fetch failed with status " + std::to_string(response.status));

    std::string head = "status " + std::to_string(response.status) + "\nurl " + Line(response.finalUrl);
    // The own client keeps the lines it reads itself apart; WinInet's response holds every line but the
    // first.
    const HttpHeaderLines& lines =
        options.wininet ? response.headers : static_cast<MHttpConSession&>(*session).GetAnswerLines();
    for (const CString& line : lines)
        head += Line(line);
    tovix::probe::WriteStdout(head + "\n");
    std::vector<unsigned char> buffer(kPiece);
    for (int empty = 0; empty < 3;)
    {
        const int count = session->Read(buffer.data(), kPiece);
        if (count < 0)
            break;
        empty = count == 0 ? empty + 1 : 0;
        tovix::probe::WriteStdout(std::string(reinterpret_cast<const char*>(buffer.data()), count));
    }
    if (response.status == HTTP_STATUS_ANSWER_TOO_LARGE)
        return tovix::probe::Fail("the answer was cut at the receive limit (status " +
                                  std::to_string(response.status) + ")");
    // A body that broke or ended early has left its failure in place of the HTTP status.
    if (response.status < 0)
        return tovix::probe::Fail("the body failed with status " + std::to_string(response.status));
    return 0;
}

const tovix::probe::Registration registration("fetch", Run, kUsage);

} // namespace
