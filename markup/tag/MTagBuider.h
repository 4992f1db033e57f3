#pragma once

#include "markup/reader/TextSpan.h"
#include "markup/tag/MTag.h"

#include <map>
#include <string>

// Builds the tags of a markup document from the tokenizer's pieces, with the table of the 54 element names
// the browser knows. Shared by every loading thread: the table is filled once, before its first look-up.
class MTagBuider
{
public:
    struct Entry
    {
        int elementId;
        const WCHAR* name;
    };

    static MTagBuider& GetInstance();
    virtual ~MTagBuider() = default;
    MTagBuider(const MTagBuider&) = delete;
    MTagBuider& operator=(const MTagBuider&) = delete;

    // A new tag owned by the caller, or null: a text run becomes a text tag (trimmed of spaces, references
    // decoded); a tag text becomes an element tag, except declarations, texts without a name and element
    // names not in the table (any case), which give null.
    MTag* Build(const TextSpan& span, bool isText) const;
    // The table entry of a lower-case element name, or null.
    const Entry* Find(const std::u16string& lowerName) const;

private:
    MTagBuider();
    void Init();
    void AddEntry(const Entry& entry);

    std::map<std::u16string, Entry, std::less<>> m_elements;
};

// Element ids of the table; several names share one.
enum ElementId : int
{
    kElementA = 1,
    kElementImg = 2,
    kElementB = 3, // b, strong
    kElementSelect = 6,
    kElementInput = 7,
    kElementP = 8,
    kElementBr = 9,
    kElementOption = 10,
    kElementHr = 11,
    kElementBig = 12,
    kElementSmall = 13,
    kElementU = 14,
    kElementI = 15, // i, em
    kElementDo = 16,
    kElementCard = 17,
    kElementOnEvent = 18,
    kElementPrev = 19,
    kElementSetVar = 20,
    kElementTimer = 21,
    kElementAnchor = 22,
    kElementGo = 23,
    kElementPostField = 24,
    kElementRefresh = 25,
    kElementScriptTask = 26, // no name: the deck builder's task tag
    kElementNoop = 27,
    kElementTemplate = 28,
    kElementForm = 29,
    kElementLink = 30,
    kElementH1 = 31,
    kElementH2 = 32,
    kElementH3 = 33,
    kElementH4 = 34,
    kElementH5 = 35,
    kElementH6 = 36,
    kElementBody = 37,
    kElementHead = 38,
    kElementStyle = 39, // style, script
    kElementTitle = 40,
    kElementFont = 41,
    kElementTextArea = 42,
    kElementQ = 43,
    kElementLi = 44,
    kElementUl = 45,
    kElementOl = 46,
    kElementSpan = 47,
    kElementBase = 48,
    kElementDiv = 49,
    kElementMeta = 50,
    kElementQzf = 51,
    kElementTable = 52,
    kElementTd = 53,
    kElementTr = 54,
};
