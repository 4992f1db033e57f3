#pragma once

// Inputs for the inflater's tests and benchmark, beside the zlib reference (ZlibReference.h): data made here
// deterministically, and real HTML pages kept in tests/support/data/html (TOVIX_HTML_FIXTURES names that
// folder). Header only.

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tovix::test
{

// Markup-like text from a handful of words in three scripts: very repetitive, long matches.
inline std::string MarkupWordsText(size_t size)
{
    static const char* const words[] = {"страница ",         "page ",    "中文 ", "the ",        "browser ",
                                        "<div class=\"x\">", "</div>\n", "gzip ", "1234567890 ", "window "};
    std::mt19937 random(7);
    std::string text;
    while (text.size() < size)
        text += words[random() % 10];
    return text;
}

// Random bytes, some from an alphabet of 8, and copies of what came before, some from further back than a
// window reaches.
inline std::string BinaryWithCopies(size_t size)
{
    std::mt19937 random(11);
    std::string data;
    while (data.size() < size)
    {
        if (random() % 4 == 0 && data.size() > 40000)
        {
            const size_t from = data.size() - 1 - random() % 40000;
            data += data.substr(from, 3 + random() % 300);
        }
        else
        {
            data.push_back(static_cast<char>(random() % (random() % 2 ? 256 : 8)));
        }
    }
    return data;
}

// The names of the HTML pages of the fixture folder, in a fixed order.
inline std::vector<std::string> HtmlFixtureNames()
{
    return {"nodejs-fs.html", "nodejs-http.html", "underscore.html"};
}

// The bytes of a fixture page; empty when it cannot be read.
inline std::string HtmlFixture(const std::string& folder, const std::string& name)
{
    std::ifstream file(folder + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The words (runs of ASCII letters) of the text outside the tags of a page, the most frequent first.
inline std::vector<std::string> WordsOfPage(const std::string& html)
{
    std::map<std::string, int> counts;
    std::string word;
    bool inTag = false;
    for (const char ch : html + ' ')
    {
        const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
        if (letter && !inTag)
        {
            word += ch;
            continue;
        }
        if (!word.empty())
            counts[word]++;
        word.clear();
        if (ch == '<')
            inTag = true;
        else if (ch == '>')
            inTag = false;
    }
    std::vector<std::pair<int, std::string>> ranked;
    for (const auto& [text, count] : counts)
        ranked.emplace_back(-count, text);
    std::sort(ranked.begin(), ranked.end());
    std::vector<std::string> words;
    for (const auto& entry : ranked)
        words.push_back(entry.second);
    return words;
}

// Prose drawn from a word list by Zipf's law (the word of rank r comes with a weight of 1 / r, as in natural
// text): sentences of 4 to 20 words, commas now and then, lines of about 72 characters. Many literals and
// short matches, as plain text gives an inflater.
inline std::string ProseFromWords(const std::vector<std::string>& words, size_t size)
{
    if (words.empty())
        return {};
    std::vector<double> cumulative;
    double total = 0;
    for (size_t rank = 1; rank <= words.size(); ++rank)
        cumulative.push_back(total += 1.0 / static_cast<double>(rank));
    std::mt19937 random(3);
    const auto pick = [&]() -> const std::string&
    {
        const double point = total * static_cast<double>(random()) / 4294967296.0;
        const size_t index = static_cast<size_t>(
            std::upper_bound(cumulative.begin(), cumulative.end(), point) - cumulative.begin());
        return words[std::min(index, words.size() - 1)];
    };
    std::string text;
    size_t lineStart = 0;
    while (text.size() < size)
    {
        const int length = 4 + static_cast<int>(random() % 17);
        for (int i = 0; i < length; ++i)
        {
            std::string word = pick();
            if (i == 0 && word[0] >= 'a' && word[0] <= 'z')
                word[0] = static_cast<char>(word[0] - 'a' + 'A');
            text += word;
            text += i + 1 == length ? ". " : random() % 9 == 0 ? ", " : " ";
            if (text.size() - lineStart > 72)
            {
                text.back() = '\n';
                lineStart = text.size();
            }
        }
    }
    text.resize(size);
    return text;
}

} // namespace tovix::test
