#pragma once

// Markup documents typeset as the markup loader typesets a page: the text read through the tokenizer and the
// tag builder, its empty elements split into a start and an end tag as the deck builder stores them, its
// linked sheets already in the document's sheet, and every tag handed to the tag handler in document order
// over a typesetter of a page at the test's width. Image and import requests are recorded.

#include "markup/MCSSParser.h"
#include "markup/MCSSStyleSheet.h"
#include "markup/MStringReader.h"
#include "markup/MTag.h"
#include "markup/MTagPasterEx.h"
#include "markup/MTagRouter.h"
#include "markup/MWMLTagHandler.h"

#include "base/TextConversion.h"
#include "render/typeset/MTypeSet.h"
#include "tests/markup/MarkupTestUtil.h"
#include "tests/render/page/PageFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace tovix::test
{

inline constexpr const char16_t* kDocumentUrl = u"http://127.0.0.1:8080/dir/page.html";

class RecordingTagHandler : public MWMLTagHandler
{
public:
    void OnImport(const CString& address) override { imports.push_back(Utf8(address)); }

    std::vector<std::string> images;
    std::vector<std::string> imports;

protected:
    void RequestImage(const CString& url) override { images.push_back(Utf8(url)); }
};

class TagHandlerFixture : public PageFixture
{
protected:
    // The page of the document (UTF-8 markup) at the width, laid out again as a load ends, by a new handler
    // with a new sheet; linkedSheet is read into the sheet first.
    PagePtr TypesetDocument(const std::string& markup, int width = 240, const char16_t* linkedSheet = u"")
    {
        sheetOwner = std::make_unique<MCSSStyleSheet>();
        handlerOwner = std::make_unique<RecordingTagHandler>();
        MCSSStyleSheet& sheet = *sheetOwner;
        RecordingTagHandler& handler = *handlerOwner;
        const CString text = Utf8ToString(markup);
        MStringReader reader(text, text.GetLength());
        TagCollector tags;
        MTagPasterEx(&reader, &tags).Run();

        const CString sheetText(linkedSheet);
        MStringReader sheetReader(sheetText, sheetText.GetLength());
        MCSSParser(&handler).ParseSheet(sheetReader, sheet);

        PagePtr page = NewPage(width, 4 * width / 3);
        MTypeSet typeset;
        typeset.Init(page.get(), MUIApp::GetInstance().GetPageFont(), width, 2);
        handler.GetBaseUrl().Parse(CString(kDocumentUrl));
        handler.BeginTypeset(&typeset, page.get(), &sheet, nullptr);
        for (const auto& tag : tags.tags)
            handler.OnTag(*tag);
        handler.EndTypeset();
        page->Relayout();
        return page;
    }

    // The page's regions, its title and the images and sheets asked for.
    std::string DumpDocument(MQZPage& page)
    {
        const RecordingTagHandler& handler = *handlerOwner;
        std::string out = Dump(page);
        out += "title \"" + Utf8(page.GetTitle()) + "\"\n";
        for (const std::string& image : handler.images)
            out += "image " + image + "\n";
        for (const std::string& import : handler.imports)
            out += "import " + import + "\n";
        return out;
    }

    // Those of the last document.
    std::unique_ptr<MCSSStyleSheet> sheetOwner;
    std::unique_ptr<RecordingTagHandler> handlerOwner;
};

} // namespace tovix::test
