#pragma once

// Server pages read into a page as a loader reads them: a typesetter over a page at a view width, the reader
// with a recording listener and status sink, the body through the data stream, then the relayout every load
// ends with.

#include "pageload/serverpage/IQZTypesetListener.h"
#include "pageload/serverpage/MQZ6Parser.h"

#include "base/stream/FileUtil.h"
#include "base/stream/MBufReader.h"
#include "base/store/WorkFolders.h"
#include "contracts/INotify.h"
#include "net/cache/MCacheEngine.h"
#include "net/http/MDataInputStream.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MHtmlForm.h"
#include "render/typeset/MTypeSet.h"
#include "tests/render/page/PageFixture.h"
#include "tests/support/RecordingAutoFormMan.h"
#include "tests/support/ServerPages.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tovix::test
{

// Records the pragmas it is offered (taking none) and can cancel after a number of polls.
class RecordingListener : public IQZTypesetListener
{
public:
    bool IsCancelled() override { return cancelAfter >= 0 && polls++ >= cancelAfter; }
    int OnPragma(CString& name, const CString& value) override
    {
        journal.push_back("pragma " + Utf8(name) + "=" + Utf8(value));
        return 0;
    }
    void OnBlock(int code, int phase) override
    {
        if (phase == 0)
            blocks.push_back(code);
    }

    std::vector<std::string> journal;
    std::vector<int> blocks;
    int cancelAfter = -1;
    int polls = 0;
};

// A reader over a copy of the bytes.
inline std::unique_ptr<MBufReader> BytesReader(const std::string& bytes)
{
    auto data = std::make_unique<unsigned char[]>(bytes.size() + 1);
    std::memcpy(data.get(), bytes.data(), bytes.size());
    return std::make_unique<MBufReader>(std::move(data), static_cast<int>(bytes.size()));
}

class ServerPageFixture : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        // The cache folder is made on the first call of a process only, and every test has a device of its
        // own.
        const CString folder = GetCacheDir();
        ASSERT_TRUE(CreateDirectoryPath(folder.Left(folder.GetLength() - 1)));
        cache = std::make_unique<MCacheEngine>();
        cache->Init();
    }

    void TearDown() override
    {
        cache.reset();
        PageFixture::TearDown();
    }

    struct Read
    {
        PagePtr page;
        int result = 0;
    };

    // The answer body read whole (header, string records, blocks) into a page of the width.
    Read ReadAnswer(const std::string& bytes, int width = 240)
    {
        return ReadWith(width,
                        [&](MQZ6Parser& parser)
                        {
                            std::unique_ptr<MBufReader> source = BytesReader(bytes);
                            MDataInputStream stream(*source);
                            return parser.ParseBody(stream, true) ? 1 : 0;
                        });
    }

    // A local page read whole.
    Read ReadLocalPage(const std::string& bytes, int width = 240)
    {
        return ReadWith(width,
                        [&](MQZ6Parser& parser)
                        {
                            std::unique_ptr<MBufReader> source = BytesReader(bytes);
                            return parser.LoadLocalPage(*source) ? 1 : 0;
                        });
    }

    // Each read starts with a fresh journal.
    template <class Body> Read ReadWith(int width, Body body)
    {
        listener.journal.clear();
        listener.blocks.clear();
        formStore.Clear();
        notify.SetText(nullptr);
        Read read{NewPage(width, 4 * width / 3), 0};
        read.page->GetRequest().url = u"http://127.0.0.1/page"; // the loader's request comes first
        MTypeSet typeset;
        typeset.Init(read.page.get(), MUIApp::GetInstance().GetPageFont(), width, 2);
        MQZ6Parser parser(&typeset, &notify, &listener);
        parser.SetCacheEngine(cache.get());
        read.result = body(parser);
        typeset.RelayoutPage();
        return read;
    }

    // The result, the listener's journal, the status, the page's title, mode, focus and scroll, and its dump,
    // as the golden files hold them.
    std::string Report(Read& read)
    {
        std::string out = "result " + std::to_string(read.result) + "\n";
        for (const std::string& line : listener.journal)
            out += line + "\n";
        CString status;
        notify.GetStatus(status, nullptr);
        out += "status " + Utf8(status) + "\n";
        MQZPage& page = *read.page;
        out += "title " + Utf8(page.GetTitle()) + "\n";
        out += "mode " + std::to_string(page.GetRequest().mode) + " link mode " +
               std::to_string(page.GetRequest().linkMode) + "\n";
        out += "focus " + std::to_string(page.GetFocusIndex()) + " scroll " +
               std::to_string(page.GetScrollX()) + "," + std::to_string(page.GetScrollY()) + "\n";
        for (const std::string& fill : formStore.Fills())
            out += "fill " + fill + "\n";
        out += DumpForms(page);
        return out + Dump(page);
    }

    // Every form of the page (the default one too) with its fields: key, type, value and flags.
    static std::string DumpForms(MQZPage& page)
    {
        std::string out;
        for (int index = 0; index < page.GetResourceCount(); ++index)
        {
            auto* form = dynamic_cast<MHtmlForm*>(page.GetResource(index));
            if (!form || form->GetFieldCount() == 0)
                continue;
            out += "form " + std::to_string(form->GetId()) + " " + Utf8(form->GetMethod()) + " \"" +
                   Utf8(form->GetAction()) + "\"\n";
            for (int at = 0; at < form->GetFieldCount(); ++at)
            {
                const MHtmlControl* field = form->GetFieldAt(at);
                CString key;
                field->GetKey(key);
                out += "  field " + Utf8(key) + " type " + std::to_string(field->GetType()) + " value \"" +
                       Utf8(field->GetValue()) + "\" flags " + std::to_string(field->GetFlags()) +
                       (field->IsChecked() ? " checked" : "") + "\n";
            }
        }
        return out;
    }

    RecordingListener listener;
    INotify notify;
    RecordingAutoFormMan formStore;
    std::unique_ptr<MCacheEngine> cache;
};

} // namespace tovix::test
