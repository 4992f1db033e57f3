#pragma once

// Markup documents typeset as the markup loader typesets a page: the text read through the tokenizer and the
// tag builder into a deck, its linked sheets already in the deck's sheet, then the meta tags of the root
// card, the template card (and a rule after it) and the current card handed to the tag handler over a
// typesetter of a page at the test's width, with the page's script action. Image and import requests are
// recorded.

#include "markup/css/MCSSParser.h"
#include "markup/css/MCSSStyleSheet.h"
#include "markup/reader/MStringReader.h"
#include "markup/tag/MTag.h"
#include "markup/tag/MTagBuider.h"
#include "markup/tag/MTagPasterEx.h"
#include "markup/tag/MTagRouter.h"
#include "markup/deck/MWAPTagRouter.h"
#include "markup/handler/MWMLTagHandler.h"
#include "markup/handler/TypesetWapDeck.h"
#include "markup/deck/MWapDeck.h"
#include "markup/deck/MWapScriptAction.h"

#include "base/text/TextConversion.h"
#include "render/typeset/MTypeSet.h"
#include "tests/markup/tag/MarkupTestUtil.h"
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
    // over a new deck; linkedSheet is read into the deck's sheet first; a card id selects that card.
    PagePtr TypesetDocument(const std::string& markup, int width = 240, const char16_t* linkedSheet = u"",
                            const char16_t* card = u"")
    {
        deck = std::make_unique<MWapDeck>();
        handlerOwner = std::make_unique<RecordingTagHandler>();
        RecordingTagHandler& handler = *handlerOwner;
        ReadDeck(markup);
        if (*card)
            deck->SelectCard(card);
        const CString sheetText(linkedSheet);
        MStringReader sheetReader(sheetText, sheetText.GetLength());
        MCSSParser(&handler).ParseSheet(sheetReader, deck->GetStyleSheet());

        PagePtr page = NewPage(width, 4 * width / 3);
        MTypeSet typeset;
        typeset.Init(page.get(), MUIApp::GetInstance().GetPageFont(), width, 2);
        std::unique_ptr<MWapScriptAction> action = CreateWapScriptAction(page.get(), nullptr);
        scriptAction = action.get();
        typeset.SetPageScriptAction(std::move(action));
        handler.GetBaseUrl().Parse(CString(kDocumentUrl));
        handler.BeginTypeset(&typeset, page.get(), &deck->GetStyleSheet(), scriptAction);
        TypesetWapDeck(*deck, handler, typeset);
        handler.EndTypeset();
        page->Relayout();
        return page;
    }

    // The document (UTF-8 markup) read through the tokenizer and the tag builder into the deck.
    void ReadDeck(const std::string& markup)
    {
        const CString text = Utf8ToString(markup);
        MStringReader reader(text, text.GetLength());
        MWAPTagRouter router(deck.get(), nullptr);
        MTagPasterEx(&reader, &router).Run();
    }

    // The page's regions, its title, its events and timer, and the images and sheets asked for.
    std::string DumpDocument(MQZPage& page)
    {
        const RecordingTagHandler& handler = *handlerOwner;
        std::string out = Dump(page);
        out += "title \"" + Utf8(page.GetTitle()) + "\"\n";
        for (const char16_t* event : {u"onenterforward", u"onenterbackward", u"ontimer"})
        {
            const CString value = scriptAction->GetEvent(event);
            if (!value.IsEmpty())
                out += Utf8(CString(event)) + " \"" + Utf8(value) + "\"\n";
        }
        if (scriptAction->GetTimerInterval() > 0)
            out += "timer " + std::to_string(scriptAction->GetTimerInterval()) + " ms\n";
        for (const std::string& image : handler.images)
            out += "image " + image + "\n";
        for (const std::string& import : handler.imports)
            out += "import " + import + "\n";
        return out;
    }

    // Those of the last document; the page owns the action.
    std::unique_ptr<MWapDeck> deck;
    std::unique_ptr<RecordingTagHandler> handlerOwner;
    MWapScriptAction* scriptAction = nullptr;
};

} // namespace tovix::test
