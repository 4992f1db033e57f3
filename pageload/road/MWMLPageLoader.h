#pragma once

#include "pageload/road/IPageLoader.h"

#include "markup/handler/MWMLTagHandler.h"

#include "base/thread/RefPtr.h"

#include <memory>
#include <unordered_set>
#include <vector>

class ArrivalSignal;
class IReader;
class MCSSLinkRequest;
class MFileDataResourceRequest;
class MImgRequest;
class MTypeSet;
class MWapCard;
class MWapDeck;
class MWapScriptAction;

// The markup loader: reads a WML deck, an XHTML or an HTML page into a deck, fetches its linked style sheets
// (30 s at most), puts the site's WML variables into the current card, builds the page for the window while
// the tag handler typesets the meta tags, the template card and the current card, places the images as they
// arrive (for the connection timeout at most) and starts the read-ahead of the page's next-page links. Its
// waits for sheets and images end when one of its requests ends, or at an interval.
class MWMLPageLoader : public IPageLoader, public MWMLTagHandler
{
public:
    MWMLPageLoader();
    // Cancels and lets go the style-sheet and image requests still held, and the page.
    ~MWMLPageLoader() override;

    int Load(PageAnswer* answer, IStreamReader* body, IUINotify* sink, MPageRequest* request) override;
    // An imported sheet is fetched at once (30 s at most) and read into the document's sheet; its own
    // imports are not followed.
    void OnImport(const CString& href) override;

protected:
    void RequestImage(const CString& url) override;

private:
    // Deletes the request's reference when it goes.
    struct Release
    {
        void operator()(MFileDataResourceRequest* request) const;
    };
    template <class Request> using Held = std::unique_ptr<Request, Release>;

    bool OpenReader();
    bool ParseDeck();
    void LoadStyleSheets();
    void RequestStyleSheet(const CString& url);
    // Reads the text into the document's sheet.
    void ParseSheet(const CString& text, ICSSParserEventListner* listener);
    void ApplyWapSession();
    void BuildPage();
    void TypesetDeck();
    void TypesetCard(MWapCard& card, int onlyElement);
    void LoadImages();
    void PlaceImage(MImgRequest& request);
    // Queues the job on the process's work pool and keeps it.
    template <class Request> Request* Queue(const CString& url, std::vector<Held<Request>>& list);

    std::unique_ptr<IReader> m_reader;
    std::unique_ptr<MWapDeck> m_deck;
    std::unique_ptr<MTypeSet> m_typeset;
    std::vector<Held<MImgRequest>> m_images;
    // The addresses of the image requests held, so that each is requested once.
    std::unordered_set<CString> m_imageUrls;
    std::vector<Held<MCSSLinkRequest>> m_sheets;
    MWapScriptAction* m_scriptAction = nullptr; // the page's once the page has it
    zentlib::RefPtr<MQZPage> m_page;            // the loader's reference
    zentlib::RefPtr<ArrivalSignal> m_arrival;   // set by each request it queued at its end
};
