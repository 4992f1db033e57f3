/*
 * Adds, finds and lists entries of the HTTP cache in a device folder, as the probe command
 * "cache". Run checks the shape of the arguments, opens the device, gets the cache engine and
 * hands over to one of three functions. An added entry outlives the process only through the saved
 * index, and a later run works from that.
 */
#include "base/text/CoarseTime.h"
#include "base/stream/FileUtil.h"
#include "base/text/TextConversion.h"
#include "net/cache/MCacheEngine.h"
#include "net/cache/MCacheInfo.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/tools/Probe.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using tovix::probe::Fail;

std::string KeyText(long long key)
{
    // Sixteen hex digits and the closing zero. The cast makes a negative key print as its 64-bit
    // pattern, so -1 gives sixteen F's.
    char text[17];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(key));
    return text;
}

// Seconds from now until the entry expires (negative once it has).
int SecondsLeft(const MCacheInfo& entry)
{
    // The unsigned difference wraps and the signed cast turns it back: an expiry of 100 at time
    // 130 gives 2^32 - 30, which reads as -30.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(entry.GetExpiry()) - ApproxSecondsNow());
}

bool ReadHostFile(const std::string& path, std::string& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A file above the whole-file limit counts as unreadable.
    return !file.bad() && bytes.size() <= static_cast<size_t>(kMaxWholeFileBytes);
}

// As a loader stores an answer: the entry goes in marked as being fetched, gets its file and then completes.
int Add(MCacheEngine& engine, const std::vector<std::string>& args)
{
    // -1 means that no max-age was given, which keeps it apart from a given 0: that one is passed
    // on to the entry.
    int maxAge = -1;
    if (args.size() == 6 && args[4] == "--max-age")
    {
        char* end = nullptr;
        const long value = std::strtol(args[5].c_str(), &end, 10);
        // The end pointer must have reached the closing zero, so "60s" is refused, and the upper
        // bound keeps the cast to int exact.
        if (args[5].empty() || *end != 0 || value < 0 || value > INT_MAX)
            return Fail("the max-age is a number of seconds");
        maxAge = static_cast<int>(value);
    }
    else if (args.size() != 4)
    {
        return Fail("usage: cache DEVICE add URL FILE [--max-age S]");
    }
    std::string bytes;
    if (!ReadHostFile(args[3], bytes))
        return Fail("cannot read " + args[3]);
    auto made = std::make_unique<MCacheInfo>(1);
    // The engine takes ownership below, so the entry is reached through this pointer from then on.
    MCacheInfo* entry = made.get();
    entry->SetUrl(Utf8ToString(args[2]));
    entry->SetStatus(MCacheInfo::kStatusFetching);
    entry->AddUse();
    entry->AssignFileName();
    engine.Add(std::move(made));
    const bool written = entry->WriteFile(bytes.data(), static_cast<int>(bytes.size()));
    if (maxAge >= 0)
        entry->SetMaxAge(maxAge);
    entry->AddSiteDomain(entry->GetUrl());
    // The status is settled on both outcomes, so that a failed write does not leave the entry
    // marked as being fetched.
    entry->SetStatus(written ? MCacheInfo::kStatusComplete : -1);
    entry->ReleaseUse();
    if (!written)
        return Fail("cannot write the cache file");
    if (entry->IsDiscarded())
        return Fail("the cache keeps an older entry of the address");
    // Without saving the index the entry would be lost to the next run, which is a process of its
    // own.
    return engine.SaveIndex() ? 0 : Fail("cannot save the cache index");
}

int Find(MCacheEngine& engine, const std::string& url)
{
    const MCacheInfo* entry = engine.FindUrl(Utf8ToString(url), true);
    if (!entry)
        return Fail("not in the cache");
    const std::string text =
        "key " + KeyText(entry->GetKey()) + "\nfile " + ToUtf8String(entry->GetFilePath()) + "\nsize " +
        std::to_string(entry->GetSize()) + "\nexpires " + std::to_string(SecondsLeft(*entry)) + "\ntype " +
        ToUtf8String(entry->GetContentType()) + "\n";
    tovix::probe::WriteStdout(text);
    return 0;
}

// The index keeps no addresses: an entry read from it shows its key in the address's place.
int List(const MCacheEngine& engine)
{
    std::string text;
    engine.VisitEntries(
        [&text](const MCacheInfo& entry)
        {
            // Discarded entries are passed over, so the list can be shorter than the number of
            // entries visited.
            if (entry.IsDiscarded())
                return;
            const CString url = entry.GetUrl();
            text += (url.IsEmpty() ? KeyText(entry.GetKey()) : ToUtf8String(url)) + " " +
                    std::to_string(entry.GetSize()) + "\n";
        });
    tovix::probe::WriteStdout(text);
    return 0;
}

int Run(const std::vector<std::string>& args)
{
    // The size is tested first, as the other conditions read args[1]. The argument count of "add"
    // is left to Add, because its optional max-age allows either four or six.
    if (args.size() < 2 || (args[1] != "add" && args[1] != "find" && args[1] != "list") ||
        (args[1] == "find" && args.size() != 3) || (args[1] == "list" && args.size() != 2))
        return Fail("usage: cache DEVICE add URL FILE [--max-age S] | find URL | list");
    // The device is opened before the engine is asked for, since the cache wanted is the one in
    // that folder.
    if (!tovix::profile::OpenDevice(args[0]))
        return Fail("cannot open the device folder");
    MCacheEngine* engine = GetCacheEngine();
    if (!engine)
        return Fail("out of memory");
    if (args[1] == "add")
        return Add(*engine, args);
    if (args[1] == "find")
        return Find(*engine, args[2]);
    return List(*engine);
}

const tovix::probe::Registration
    registration("cache", Run,
                 "cache DEVICE add URL FILE [--max-age S] | find URL | list   the "
                 "program's HTTP cache in the device folder");

} // namespace
