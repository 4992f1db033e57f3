#pragma once

#include "pageload/serverpage/MQZTypeset.h"

class IStreamReader;

// The server page reader: a server page's header pairs and string records, then its blocks (MQZTypeset),
// with the page directives as its directive hook. The proxy loader reads the header and records itself and
// gives this reader the blocks; local server pages (content items, saved page files) are read whole here.
class MQZ6Parser : public MQZTypeset
{
public:
    static constexpr WORD kLocalPageMagic = 0x0FA6;

    MQZ6Parser(MTypeSet* typesetter, INotify* notifier, IQZTypesetListener* listener);

    // Runs the directive on the typesetter (no window); 0 without a typesetter.
    int OnDirective(const CString& name, const CString& value) override;

    // A local server page from a "file://" address (the data part of a content-item file) or from the
    // content item of that name: the magic 0x0FA6, an i32 of 0 or more, the header, then the blocks. False
    // when it cannot be read, or its magic or number is wrong; nothing is built then.
    bool LoadFile(const CString& name);
    // A local server page already in memory (what LoadFile reads after finding the bytes).
    bool LoadLocalPage(IStreamReader& source);
    // The header (every pair dropped), the string records when asked (dropped), then the blocks; false when
    // the header or the records cannot be read, else the block loop's answer.
    bool ParseBody(MDataInputStream& stream, bool withStringRecords);

    // One header pair: a name and a value text.
    static bool ReadHeaderPair(IStreamReader& stream, CString& name, CString& value);
    // One string record: its type byte, and unless it ends the records (0x80 or more: ended), its text.
    static bool ReadStringRecord(IStreamReader& stream, int& type, CString& text, bool& ended);
};
