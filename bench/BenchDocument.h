#pragma once

// The generated documents the page benchmarks load: the same text whether a benchmark reads it from a file or
// serves it.

#include <string>

namespace tovix::bench
{

// A document of about `bytes`: sections of a heading, paragraphs with links and inline styles, a list and a
// small table; XHTML with its declaration, or plain HTML.
inline std::string BuildDocument(size_t bytes, bool xhtml)
{
    std::string text =
        xhtml ? "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html PUBLIC \"-//WAPFORUM//"
                "DTD XHTML Mobile 1.0//EN\" \"http://www.wapforum.org/DTD/xhtml-mobile10.dtd\">\n"
                "<html xmlns=\"http://www.w3.org/1999/xhtml\">"
              : "<!DOCTYPE html>\n<html>";
    text +=
        "<head><title>Новости</title><style>h2 { color: #990000 } .note { font-style: italic }</style></head>"
        "<body>\n";
    for (int section = 0; text.size() < bytes; ++section)
    {
        const std::string n = std::to_string(section);
        text += "<h2>Раздел " + n + ": новости дня</h2>\n";
        for (int paragraph = 0; paragraph < 4; ++paragraph)
            text +=
                "<p>The quick brown fox jumps over the lazy dog while the city wakes up, <a href=\"/news/" +
                n +
                "\">read the whole story</a> or go on to the next one, <b>which speaks</b> of the weather in "
                "Moscow и о рынках.</p>\n";
        text += "<p class=\"note\">Примечание к разделу " + n +
                ".</p>\n<ul><li>Первый пункт</li><li><a href=\"/"
                "item/" +
                n + "\">Второй пункт</a></li></ul>\n<table><tr><td>Курс</td><td>" + n +
                "</td></tr><tr><td>Погода</td><td>+21</td></tr></table>\n";
    }
    return text + "</body></html>\n";
}

} // namespace tovix::bench
