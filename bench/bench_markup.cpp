// The markup readers on a large page and a large style sheet, generated the same way on every run.
#include "base/stream/MBufReader.h"
#include "base/text/TextConversion.h"
#include "markup/css/MCSSElement.h"
#include "markup/css/MCSSParser.h"
#include "markup/css/MCSSStyleSheet.h"
#include "markup/reader/MStreamDecoderRader.h"
#include "markup/reader/MStringReader.h"
#include "markup/tag/MTag.h"
#include "markup/tag/MTagPasterEx.h"
#include "markup/tag/MTagRouter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// About 1 MB of HTML in UTF-8: paragraphs with links, attributes, references, Cyrillic and Chinese text.
const std::string& Page()
{
    static const std::string page = []
    {
        std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html><head><title>Bench</title></head><body>\n";
        // The size is tested before each block, so the text ends at the first block that reaches
        // 1048576 bytes, never in the middle of a tag or a UTF-8 sequence.
        for (int i = 0; text.size() < 1024 * 1024; ++i)
        {
            text +=
                "<div class=\"item\" id=\"n" + std::to_string(i) +
                "\"><a href=\"/news?id=" + std::to_string(i) + "&amp;p=2\" title='story'>Новости дня " +
                std::to_string(i) +
                "</a> <b>新闻</b> plain text &nbsp; with   spaces &#x4E2D;<br/>\n<!-- note --><img src=\"i" +
                std::to_string(i % 17) + ".gif\" width=\"16\" height=\"16\"/></div>\n";
        }
        return text + "</body></html>\n";
    }();
    return page;
}

// About 200 KB of CSS: grouped selectors, shorthands, comments and url values.
const CString& Sheet()
{
    static const CString sheet = []
    {
        std::string text = "@import \"base.css\";\n";
        for (int i = 0; text.size() < 200 * 1024; ++i)
        {
            const std::string n = std::to_string(i);
            // The colour always has six digits, because 10 + i % 90 stays between 10 and 99: block
            // 0 gives #336610, block 89 gives #336699 and block 90 gives #336610 again.
            text += "/* block " + n + " */\n.c" + n + ", div.news > p.x" + n + " a:hover { color: #3366" +
                    std::to_string(10 + i % 90) +
                    "; font: bold 12px/14px \"Trebuchet MS\", Arial, sans-serif; "
                    "background: url(img/b" +
                    n + ".gif) no-repeat; margin: 0 2px }\n";
        }
        return Utf8ToString(text);
    }();
    return sheet;
}

// Decodes the page once and keeps it, so the tokenizer benchmarks that read it do not time the
// decoding.
const CString& DecodedPage()
{
    static const CString decoded = Utf8ToString(Page());
    return decoded;
}

// Receives the tags the tokenizer builds and owns each one from then on: it deletes the tag at
// once, so tags do not pile up during a run.
class DeletingRouter : public MTagRouter
{
public:
    int OnTag(MTag* tag) override
    {
        delete tag;
        ++count;
        return 1;
    }

    long count = 0;
};

// Runs the tokenizer without a router. Its OnPiece replaces the base's and only adds up lengths,
// so count is a total of characters, not a number of pieces.
class PieceCounter : public MTagPasterEx
{
public:
    explicit PieceCounter(IReader* reader) : MTagPasterEx(reader, nullptr) {}

    long count = 0;

protected:
    void OnPiece(const TextSpan& piece, bool isText) override { count += piece.length; }
};

void BM_DecodeUtf8(benchmark::State& state)
{
    const std::string& page = Page();
    for (auto _ : state)
    {
        // The source takes ownership of its buffer, so each iteration needs a fresh copy. The
        // allocation and the copy are part of the measured time.
        std::unique_ptr<unsigned char[]> copy(new unsigned char[page.size()]);
        std::memcpy(copy.get(), page.data(), page.size());
        MBufReader source(std::move(copy), static_cast<int>(page.size()));
        // The decoder reads from source through a pointer. Being declared later, it is destroyed
        // first, while source still exists.
        std::unique_ptr<IReader> reader(CreateCharReader(&source, u"utf-8"));
        long sum = 0;
        // -1 marks the end of the input. Summing the characters gives a result that depends on
        // each of them, which keeps the decoding from being optimized away.
        for (int ch = reader->ReadChar(); ch != -1; ch = reader->ReadChar())
            sum += ch;
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_DecodeUtf8);

void BM_Tokenize(benchmark::State& state)
{
    const CString& text = DecodedPage();
    for (auto _ : state)
    {
        // Reading uses the reader up, so each iteration starts with a new one over the same text.
        MStringReader reader(text.GetString(), text.GetLength());
        PieceCounter tokenizer(&reader);
        tokenizer.Run();
        benchmark::DoNotOptimize(tokenizer.count);
    }
    // Uses the page's UTF-8 size although the input is already decoded, so the rate can be set
    // beside that of BM_DecodeUtf8.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Page().size()));
}
BENCHMARK(BM_Tokenize);

void BM_TokenizeAndBuildTags(benchmark::State& state)
{
    const CString& text = DecodedPage();
    for (auto _ : state)
    {
        MStringReader reader(text.GetString(), text.GetLength());
        // Declared before the tokenizer, which holds its address, so that it outlives it.
        DeletingRouter router;
        MTagPasterEx tokenizer(&reader, &router);
        tokenizer.Run();
        benchmark::DoNotOptimize(router.count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Page().size()));
}
BENCHMARK(BM_TokenizeAndBuildTags);

void BM_ParseStyleSheet(benchmark::State& state)
{
    const CString& text = Sheet();
    for (auto _ : state)
    {
        MStringReader reader(text.GetString(), text.GetLength());
        // A new sheet for each iteration keeps rules from piling up and making later parses differ
        // from the first.
        MCSSStyleSheet sheet;
        MCSSParser parser(nullptr);
        parser.ParseSheet(reader, sheet);
        benchmark::DoNotOptimize(sheet.GetRuleCount());
    }
    // The generated sheet is plain ASCII, so its length in characters equals its size in bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.GetLength()));
}
BENCHMARK(BM_ParseStyleSheet);

// A sheet of n class rules matched against n elements, each naming one of the classes: the cost per element
// stays flat as the sheet grows.
void BM_MatchClassRules(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::string css;
    for (int i = 0; i < count; ++i)
        css += ".c" + std::to_string(i) + " { color: red }\n";
    const CString text = Utf8ToString(css);
    MStringReader reader(text.GetString(), text.GetLength());
    MCSSStyleSheet sheet;
    // Parsed once before the loop, so only the matching is timed.
    MCSSParser(nullptr).ParseSheet(reader, sheet);
    std::vector<CString> classes;
    // Steps through the classes by 7 so that elements do not follow the order of the rules. With
    // 1000 classes, i = 142 gives c994 and i = 143 gives c1. Each class comes up exactly once
    // because 7 shares no factor with 1000, 4000 or 16000; a count divisible by 7 would repeat
    // some and miss others.
    for (int i = 0; i < count; ++i)
        classes.push_back(Utf8ToString("c" + std::to_string(i * 7 % count)));
    for (auto _ : state)
    {
        MCSSElementChain chain;
        for (const CString& klass : classes)
        {
            MCSSElement element;
            element.Set(CString(), klass, u"p");
            chain.Push(std::move(element));
            benchmark::DoNotOptimize(sheet.FindMatchingRule(chain, nullptr));
            // Removes the element again, so each one is matched alone in the chain and not as a
            // descendant of the one before.
            chain.Pop();
        }
    }
    // One item is one matched element, so the item rates of the three sheet sizes can be compared
    // directly.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}
BENCHMARK(BM_MatchClassRules)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

} // namespace
